#pragma once
// The volume law of the DirectSound buffers: the engine's linear 0..10000 against an attenuation in
// hundredths of a decibel, 2000 x log10(v / 10000), in single precision and truncated toward zero.

namespace Vexa
{

// 0 gives -10000; 5000 gives -602; 10000 gives 0.
int VolumeToAttenuationDS8(int volume);
// -10000 gives 0; -602 gives 5000.
int AttenuationToVolumeDS8(int attenuation);

} // namespace Vexa
