// main() under the name the web runtime calls. The compiler names a main() that takes arguments
// __main_argc_argv on WebAssembly; this runtime's JavaScript still looks for main.

extern "C" int __main_argc_argv(int argc, char** argv);

extern "C" int KelvarraEntryPoint(int argc, char** argv) __asm__("main");

extern "C" int KelvarraEntryPoint(int argc, char** argv) {
  return __main_argc_argv(argc, argv);
}
