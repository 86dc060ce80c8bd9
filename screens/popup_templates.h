#pragma once
// The popup templates the UI service opens by path: "Popups/LosePopup" and "Popups/HighResultPopup".
// Registered with the running engine; registering again replaces nothing.
class PopupTemplates {
public:
    static void Register();
};
