/*
 * Shortens outside text for messages and steers spdlog's default logger: quieting touches only its
 * first sink, while each live Capture appends a ring sink of its own, so captures still receive
 * what quiet hides.
 */
#include "platform/core/log.h"

#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>

namespace platform::log {

namespace {
// When full, the ring drops its oldest line.
constexpr size_t kCaptureLines = 4096;

// The cast holds because Capture's constructor makes the sink as this type.
spdlog::sinks::ringbuffer_sink_mt& Ring(const std::shared_ptr<spdlog::sinks::sink>& sink) {
  return static_cast<spdlog::sinks::ringbuffer_sink_mt&>(*sink);
}
}  // namespace

std::string Echo(std::string_view input) {
  if (input.size() <= kEchoLimit) return std::string(input);
  // input[cut] is the first byte dropped: if a three-byte character fills 199 to 201, cut steps
  // back to 199.
  size_t cut = kEchoLimit;
  // Back over continuation bytes (10xxxxxx) to the start of the character they belong to.
  while (cut > 0 && (static_cast<unsigned char>(input[cut]) & 0xC0) == 0x80)
    --cut;
  return fmt::format("{}… ({} bytes)", input.substr(0, cut), input.size());
}

void SetQuiet(bool quiet) {
  spdlog::default_logger()->sinks().front()->set_level(quiet ? spdlog::level::warn
                                                             : spdlog::level::trace);
}

Capture::Capture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(kCaptureLines)) {
  sink_->set_pattern("[%l] %v");
  auto logger = spdlog::default_logger();
  logger->sinks().push_back(sink_);
  // The logger filters before its sinks, so a higher level here would keep debug lines from the
  // ring.
  logger->set_level(spdlog::level::trace);
}

Capture::~Capture() {
  auto& sinks = spdlog::default_logger()->sinks();
  // Matches by pointer, so other live captures stay attached.
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
}

std::vector<std::string> Capture::Lines() const {
  return Ring(sink_).last_formatted();
}

bool Capture::Contains(const std::string& text) const {
  for (const auto& line : Lines()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace platform::log
