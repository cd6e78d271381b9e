#include "plugin/StandalonePlatform.h"

#include <juce_events/juce_events.h>

#include <windows.h>

// Empty: JUCE keeps the settings in "%APPDATA%\Morvek Underwater Effects".
juce::String StandalonePlatform::settingsFolder()
{
    return {};
}

// WASAPI, or DirectSound: the first kind of device JUCE finds one of.
juce::String StandalonePlatform::preferredAudioDevice()
{
    return {};
}

// taskkill, and a session manager like it, posts WM_CLOSE to every top-level
// window of the app. JUCE's window answers it by quitting; its hidden windows
// leave it to the system, which destroys them, and one of them carries JUCE's
// own messages, the quit among them. A close posted to a hidden window of the
// message thread is therefore taken away before it is dispatched and becomes a
// request to quit. One watcher at a time.
struct StandalonePlatform::QuitRequests
{
    explicit QuitRequests (std::function<void()> onQuitRequestToUse) : onQuitRequest (std::move (onQuitRequestToUse))
    {
        current = this;
        hook = SetWindowsHookExW (WH_GETMESSAGE, takeHiddenWindowsCloses, nullptr, GetCurrentThreadId());
    }

    ~QuitRequests()
    {
        if (hook != nullptr)
            UnhookWindowsHookEx (hook);
        current = nullptr;
    }

    QuitRequests (const QuitRequests&) = delete;
    QuitRequests& operator= (const QuitRequests&) = delete;

    static LRESULT CALLBACK takeHiddenWindowsCloses (int code, WPARAM removal, LPARAM lParam)
    {
        auto& message = *reinterpret_cast<MSG*> (lParam);
        if (code == HC_ACTION && removal == PM_REMOVE && message.message == WM_CLOSE && message.hwnd != nullptr
            && ! IsWindowVisible (message.hwnd) && current != nullptr)
        {
            message.message = WM_NULL;
            // Outside the hook, on the message thread.
            juce::MessageManager::callAsync ([] {
                if (current != nullptr)
                    current->onQuitRequest();
            });
        }
        return CallNextHookEx (nullptr, code, removal, lParam);
    }

    static inline QuitRequests* current = nullptr;
    std::function<void()> onQuitRequest;
    HHOOK hook = nullptr;
};

StandalonePlatform::StandalonePlatform (std::function<void()> onQuitRequest)
    : quitRequests (std::make_unique<QuitRequests> (std::move (onQuitRequest)))
{
}

StandalonePlatform::~StandalonePlatform() = default;
