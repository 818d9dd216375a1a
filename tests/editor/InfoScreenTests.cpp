/*
 * Tests the info screen component: its tab layout, what it paints on each tab, and how a click on
 * a settings toggle reaches a listener of the screen. The screen holds a TabbedComponent as its
 * first child, carrying the four pages. It passes on a change from its settings page as its own
 * change message, ignoring other sources. The fixture registers a counting listener in the
 * editor's place and pumps the message queue after each action, so asynchronous change messages
 * arrive before the checks run. The last test requires that messages still pending when the screen
 * is destroyed are never delivered.
 */
#include "EditorTestSupport.h"
#include "InfoScreen.h"
#include "InfoScreenSettingsTab.h"

#include <gtest/gtest.h>

namespace juce
{
// JUCE's own message pump, one message at a time; the build permits no modal loops.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

using namespace editortest;

namespace
{
// Dispatches until the queue is empty; passing true makes each call return rather than block when
// nothing is pending.
void deliverPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

// Keeps the call count and the last source, so tests can check both one delivery per click and
// that it came from the screen rather than the page.
struct CountingListener : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        ++calls;
        lastSource = source;
    }

    int calls = 0;
    juce::ChangeBroadcaster* lastSource = nullptr;
};

// The tests assume the tabbed component is the screen's first child.
juce::TabbedComponent& tabsOf (InfoScreenComponent& screen)
{
    auto* tabs = dynamic_cast<juce::TabbedComponent*> (screen.getChildComponent (0));
    EXPECT_NE (tabs, nullptr);
    return *tabs;
}

// The editor's side of the chain: reads the page's mode when the info screen reports.
class InfoScreenRelay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drains messages left over from earlier tests so they are not counted against this one.
        deliverPendingMessages();
        screen.addChangeListener (&editor);
    }

    // triggerClick does not act at once, so the queue is pumped until the click and the change
    // messages it causes have all been handled.
    void click (juce::Button& button)
    {
        button.triggerClick();
        deliverPendingMessages();
    }

    InfoScreenComponent screen { "infoScreen" };
    // Declared after screen, so it binds to the page only once the screen has been built.
    InfoScreenSettingsTab& page = *screen.settingsTab;
    CountingListener editor;
};
}

TEST (InfoScreen, FourTransparentTabsWithVersionInFront)
{
    InfoScreenComponent screen ("infoScreen");
    auto& tabs = tabsOf (screen);

    EXPECT_EQ (screen.getName(), "infoScreen");
    EXPECT_EQ (screen.getBounds(), juce::Rectangle<int> (0, 0, 210, 145));
    EXPECT_EQ (tabs.getBounds(), juce::Rectangle<int> (0, 0, 210, 145));
    EXPECT_EQ (tabs.getTabBarDepth(), 22);
    EXPECT_EQ (tabs.getOrientation(), juce::TabbedButtonBar::TabsAtTop);
    EXPECT_TRUE (tabs.isVisible());
    EXPECT_FALSE (screen.getMouseClickGrabsKeyboardFocus());
    EXPECT_FALSE (tabs.getMouseClickGrabsKeyboardFocus());
    // The outline and background are fully transparent so that the editor's background shows
    // through the tabs.
    EXPECT_EQ (tabs.findColour (juce::TabbedComponent::outlineColourId), juce::Colour (0x00000000));
    EXPECT_EQ (tabs.findColour (juce::TabbedComponent::backgroundColourId), juce::Colour (0x00000000));

    const juce::StringArray names { "Version", "Settings", "Credits", "Thanks" };
    const juce::StringArray pages { "versionTab", "settingsTab", "creditsTab", "thanksTab" };
    ASSERT_EQ (tabs.getTabNames(), names);

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (tabs.getTabBackgroundColour (i), juce::Colour (0x00000000)) << i;
        ASSERT_NE (tabs.getTabContentComponent (i), nullptr);
        EXPECT_EQ (tabs.getTabContentComponent (i)->getName(), pages[i]);
    }

    // The screen's settingsTab pointer is the same object as the second tab's page.
    EXPECT_EQ (tabs.getTabContentComponent (1), screen.settingsTab);
    EXPECT_EQ (tabs.getCurrentTabIndex(), 0);
    EXPECT_TRUE (tabs.getTabContentComponent (0)->isVisible());

    // Hiding and showing the screen keeps the tab the user picked.
    tabs.setCurrentTabIndex (2);
    screen.setVisible (false);
    screen.setVisible (true);
    EXPECT_EQ (tabs.getCurrentTabIndex(), 2);
}

TEST (InfoScreen, PaintsNothingBesideTabsAndPageText)
{
    InfoScreenComponent screen ("infoScreen");
    screen.setVisible (true);
    auto& tabs = tabsOf (screen);

    // Below the last line of text on each page (the link, the toggles, the rights
    // notice, the thanks paragraph), the editor's background must show through.
    const int clearFromY[] = { 23 + 104, 23 + 80, 23 + 112, 23 + 112 };

    // clearFromY adds 23 for the tab bar to the bottom of each page's lowest item; for example,
    // the version link ends at 80 + 24 = 104, so the screen must be clear from y 127 down.
    for (int i = 0; i < 4; ++i)
    {
        tabs.setCurrentTabIndex (i);
        const auto image = renderComponent (screen);

        EXPECT_EQ (inkIn (image, { 0, clearFromY[i], 210, 145 - clearFromY[i] }), 0) << "tab " << i;
        // The 7-pixel strip at the left, below the tab bar, stays empty on every tab.
        EXPECT_EQ (inkIn (image, { 0, 22, 7, 123 }), 0) << "left margin of tab " << i;
        EXPECT_GT (inkIn (image, { 0, 23, 210, clearFromY[i] - 23 }), 255 * 50) << "page text of tab " << i;
        EXPECT_GT (inkIn (image, { 0, 0, 210, 22 }), 255 * 50) << "tab captions";
    }
}

TEST_F (InfoScreenRelay, EveryToggleClickReachesTheEditorOnce)
{
    struct Step { juce::Button* button; const char* mode; };
    // A click on a toggle that is already on is reported just like a change.
    const Step steps[] = {
        { &page.velocityToggle, "velocity" },
        { &page.velocityToggle, "velocity" },   // already on: still reported
        { &page.linearToggle, "linear" },
        { &page.linearToggle, "linear" },
        { &page.velocityToggle, "velocity" },
    };

    int expectedCalls = 0;

    for (const auto& step : steps)
    {
        click (*step.button);
        ++expectedCalls;
        EXPECT_EQ (editor.calls, expectedCalls) << step.mode;
        EXPECT_EQ (editor.lastSource, &screen);
        EXPECT_EQ (page.getSliderMode(), step.mode);
        // Exactly one toggle is on after every click.
        EXPECT_NE (page.velocityToggle.getToggleState(), page.linearToggle.getToggleState());
    }
}

TEST_F (InfoScreenRelay, SetSliderModeNeverStartsTheChain)
{
    // Mode changes made in code must not reach the editor even after pumping; the last text,
    // "velocity", decides the final mode.
    for (auto* mode : { "linear", "velocity", "LINEAR", "fast", "", "velocity" })
        page.setSliderMode (mode);

    deliverPendingMessages();
    EXPECT_EQ (editor.calls, 0);
    EXPECT_EQ (page.getSliderMode(), "velocity");
}

TEST_F (InfoScreenRelay, OtherBroadcastersAreIgnored)
{
    juce::ChangeBroadcaster stranger;
    // Unrelated broadcasters, nullptr and the screen itself are all ignored and pass nothing on.
    screen.changeListenerCallback (&stranger);
    screen.changeListenerCallback (nullptr);
    screen.changeListenerCallback (&screen);

    deliverPendingMessages();
    EXPECT_EQ (editor.calls, 0);
}

TEST (InfoScreen, PendingChangeDiesWithTheScreen)
{
    CountingListener editor;

    // One pass leaves the page's message pending toward the screen, the other leaves the screen's
    // own message pending toward the editor.
    for (bool pageMessagePending : { true, false })
    {
        auto screen = std::make_unique<InfoScreenComponent> ("infoScreen");
        screen->addChangeListener (&editor);

        if (pageMessagePending)
            screen->settingsTab->sendChangeMessage();
        else
            screen->changeListenerCallback (screen->settingsTab);

        // The screen is destroyed before the queue is pumped, so neither pending message may reach
        // the listener.
        screen.reset();
        deliverPendingMessages();
        EXPECT_EQ (editor.calls, 0) << (pageMessagePending ? "page's message" : "screen's message");
    }
}
