// VST 2.4 interface for JUCE's VST2 wrapper and our own entry code, built on
// Debian's fst-dev (a clean-room header). JUCE includes this file inside its
// own namespace, so it must not pull in any system header.
//
// fst-dev gives the names whose numbers it has not documented placeholder
// values (100000 and up) or 0 for flags. The wrapper uses a few of them in
// ways that reach the host; those are renamed away while fst-dev is read and
// declared below with the numbers hosts use.
#pragma once

#if defined (__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wcpp"
 #pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif

#define audioMasterIOChanged          fstUndocumented_audioMasterIOChanged
#define audioMasterUpdateDisplay      fstUndocumented_audioMasterUpdateDisplay
#define audioMasterVendorSpecific     fstUndocumented_audioMasterVendorSpecific
#define effSetBypass                  fstUndocumented_effSetBypass
#define effGetTailSize                fstUndocumented_effGetTailSize
#define effKeysRequired               fstUndocumented_effKeysRequired
#define effGetNumMidiInputChannels    fstUndocumented_effGetNumMidiInputChannels
#define effGetNumMidiOutputChannels   fstUndocumented_effGetNumMidiOutputChannels
#define kVstPinIsActive               fstUndocumented_kVstPinIsActive
#define kVstPinUseSpeaker             fstUndocumented_kVstPinUseSpeaker
#define kVstPinIsStereo               fstUndocumented_kVstPinIsStereo

#include <pluginterfaces/fst/aeffect.h>

#undef audioMasterIOChanged
#undef audioMasterUpdateDisplay
#undef audioMasterVendorSpecific
#undef effSetBypass
#undef effGetTailSize
#undef effKeysRequired
#undef effGetNumMidiInputChannels
#undef effGetNumMidiOutputChannels
#undef kVstPinIsActive
#undef kVstPinUseSpeaker
#undef kVstPinIsStereo

#if defined (__GNUC__)
 #pragma GCC diagnostic pop
#endif

// Host requests (the audioMaster callback's opcode).
constexpr AudioMasterOpcodesX audioMasterIOChanged      = static_cast<AudioMasterOpcodesX> (13);
constexpr AudioMasterOpcodesX audioMasterVendorSpecific = static_cast<AudioMasterOpcodesX> (33);
constexpr AudioMasterOpcodesX audioMasterUpdateDisplay  = static_cast<AudioMasterOpcodesX> (42);

// Plug-in requests (the dispatcher's opcode).
constexpr int effSetBypass                = 44;
constexpr int effGetTailSize              = 52;
constexpr int effKeysRequired             = 57;
constexpr int effGetNumMidiInputChannels  = 60;
constexpr int effGetNumMidiOutputChannels = 61;

// VstPinProperties::flags.
constexpr int kVstPinIsActive   = 1 << 0;
constexpr int kVstPinIsStereo   = 1 << 1;
constexpr int kVstPinUseSpeaker = 1 << 2;
