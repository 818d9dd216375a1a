#pragma once

// Linux: the plug-in's message loop while no editor is open (MessageLoop.cpp).
// Elsewhere the host's own message loop serves the plug-in and these do
// nothing.

namespace vantreel::vst2
{

// Around a host call during which the host's thread is the message thread
// (the entry, the editor calls, effClose), as JUCE's wrapper has it.
void hostCallBegins();
void hostCallEnds();

// An instance (the AEffect::object of JUCE's wrapper) was made, is about to
// be deleted, or was deleted: the loop runs only while instances are open,
// and must not ask a deleted processor whether it has an editor. After the
// last one is deleted what the loop made goes (its thread, its hold on JUCE's
// own message thread), which needs JUCE still initialised.
void instanceOpened (void* effectObject);
void instanceClosing (void* effectObject);
void instanceClosed();

struct HostDrivenCall
{
    HostDrivenCall()   { hostCallBegins(); }
    ~HostDrivenCall()  { hostCallEnds(); }

    HostDrivenCall (const HostDrivenCall&) = delete;
    HostDrivenCall& operator= (const HostDrivenCall&) = delete;
};

} // namespace vantreel::vst2
