/*
 * Gathers the registration functions of the platform's types behind one call. The declarations
 * bring in functions whose bodies sit in other source files, and RegisterPlatformTypes then runs
 * them one after another on the registry it is given. Nothing is kept here between calls, so two
 * registries can be filled independently.
 */
#include "platform/platform_types.h"

#include "platform/content/type_registrar.h"

namespace platform {

// Each defined beside its type by KELVARRA_REGISTER_TYPE or KELVARRA_REGISTER_ENUM.
KELVARRA_DECLARE_REGISTRATION(HudRoot);
// A declaration alone registers nothing: a new type needs its line here and a matching call in
// RegisterPlatformTypes. With the declaration but no call the code still builds, and this function
// leaves the type out.
KELVARRA_DECLARE_REGISTRATION(HudRect);
KELVARRA_DECLARE_REGISTRATION(SpriteShape);
KELVARRA_DECLARE_REGISTRATION(Sprite);
KELVARRA_DECLARE_REGISTRATION(Image);
KELVARRA_DECLARE_REGISTRATION(Panel);
KELVARRA_DECLARE_REGISTRATION(TextAlignment);
KELVARRA_DECLARE_REGISTRATION(Text);
KELVARRA_DECLARE_REGISTRATION(Slider);
KELVARRA_DECLARE_REGISTRATION(DragArea);
KELVARRA_DECLARE_REGISTRATION(Button);
KELVARRA_DECLARE_REGISTRATION(HudPulse);
KELVARRA_DECLARE_REGISTRATION(Waveform);
KELVARRA_DECLARE_REGISTRATION(SynthRecipe);
KELVARRA_DECLARE_REGISTRATION(AudioClip);
KELVARRA_DECLARE_REGISTRATION(AudioSource);
KELVARRA_DECLARE_REGISTRATION(SphereCollider);
KELVARRA_DECLARE_REGISTRATION(BoxCollider);
KELVARRA_DECLARE_REGISTRATION(CapsuleCollider);
KELVARRA_DECLARE_REGISTRATION(RigidBody);
KELVARRA_DECLARE_REGISTRATION(MeshShape);
KELVARRA_DECLARE_REGISTRATION(Material);
KELVARRA_DECLARE_REGISTRATION(MeshRenderer);
KELVARRA_DECLARE_REGISTRATION(Light);
KELVARRA_DECLARE_REGISTRATION(Camera);
KELVARRA_DECLARE_REGISTRATION(CameraShake);
KELVARRA_DECLARE_REGISTRATION(Sky);
KELVARRA_DECLARE_REGISTRATION(Flash);
KELVARRA_DECLARE_REGISTRATION(EffectLook);
KELVARRA_DECLARE_REGISTRATION(AnimKey);
KELVARRA_DECLARE_REGISTRATION(AnimCurve);
KELVARRA_DECLARE_REGISTRATION(Animator);
KELVARRA_DECLARE_REGISTRATION(Lifetime);
KELVARRA_DECLARE_REGISTRATION(Swing);

// Calls run in the order written, so a type listed further down is not yet in the registry while
// an earlier one registers. Keep that in mind before moving lines between groups. The registry is
// passed by reference and filled in place; no result is returned to check.
void RegisterPlatformTypes(TypeRegistry& types) {
  // ui
  KelvarraRegisterHudRoot(types);
  KelvarraRegisterHudRect(types);
  KelvarraRegisterSpriteShape(types);
  KelvarraRegisterSprite(types);
  KelvarraRegisterImage(types);
  KelvarraRegisterPanel(types);
  KelvarraRegisterTextAlignment(types);
  KelvarraRegisterText(types);
  KelvarraRegisterSlider(types);
  KelvarraRegisterDragArea(types);
  KelvarraRegisterButton(types);
  KelvarraRegisterHudPulse(types);
  // audio
  KelvarraRegisterWaveform(types);
  KelvarraRegisterSynthRecipe(types);
  KelvarraRegisterAudioClip(types);
  KelvarraRegisterAudioSource(types);
  // physics
  KelvarraRegisterSphereCollider(types);
  KelvarraRegisterBoxCollider(types);
  KelvarraRegisterCapsuleCollider(types);
  KelvarraRegisterRigidBody(types);
  // render
  KelvarraRegisterMeshShape(types);
  KelvarraRegisterMaterial(types);
  KelvarraRegisterMeshRenderer(types);
  KelvarraRegisterLight(types);
  KelvarraRegisterCamera(types);
  KelvarraRegisterCameraShake(types);
  KelvarraRegisterSky(types);
  KelvarraRegisterFlash(types);
  KelvarraRegisterEffectLook(types);
  // anim
  KelvarraRegisterAnimKey(types);
  KelvarraRegisterAnimCurve(types);
  KelvarraRegisterAnimator(types);
  KelvarraRegisterLifetime(types);
  KelvarraRegisterSwing(types);
}

}  // namespace platform
