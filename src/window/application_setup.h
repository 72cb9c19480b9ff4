// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QApplication;

namespace velmora {

// What the program sets on the application before its window exists: its name, the window's
// font, and Japanese for the words the toolkit supplies itself (the text boxes' context menus,
// standard buttons), since the whole interface is Japanese whatever the user's locale.
void setUpApplication(QApplication& app);

}  // namespace velmora
