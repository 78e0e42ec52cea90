// Form: the actions and menus of a Qt Designer form, read with libexpat.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "check/Options.h"

namespace quorvel::check {

/// A named action of a form, with its shortcut.
struct FormAction {
    std::string name;
    /// The key text ("Ctrl+S"), a standard key resolved to its text; empty for none.
    std::string shortcut;
    /// The line of the form where the shortcut is given, or of the action without one.
    int line = 0;
    /// The line of the <action> element itself.
    int elementLine = 0;
    /// Its "shortcutContext" property; the window without one.
    ShortcutContext context = ShortcutContext::Window;
    /// The widgets (their places in Form::widgetParents) it is added to with <addaction>.
    std::vector<std::size_t> widgets;
};

/// A named menu of a form, at the line of its <widget> element.
struct FormMenu {
    std::string name;
    int line = 0;
};

/// What a form makes members of, as the Qt adapter's addActions adds them from the widgets.
struct Form {
    /// Every <action> with a name, in the order of the form; the first of a name counts.
    std::vector<FormAction> actions;
    /// Every <widget class="QMenu"> with a name, in the order of the form.
    std::vector<FormMenu> menus;
    /// For every <widget>, in the order of the form, the place of the widget it is in (kNoWidget
    /// for the form's top widget).
    std::vector<std::size_t> widgetParents;
    static constexpr std::size_t kNoWidget = static_cast<std::size_t>(-1);
};

/// False when the program was built without libexpat, so that no form can be read.
bool formsSupported();

/// Reads the form, in time linear in its size whatever its tokens' lengths. Throws FileError when
/// it cannot be read whole or is no well-formed XML, and UsageError when forms are not supported.
Form readForm(const std::string& fileName);

/// The key that Qt gives a QAction for a standard key on its generic platform: "Ctrl+S" for
/// "QKeySequence::Save" or "QKeySequence::StandardKey::Save"; empty for a name not in the table or a
/// standard key without a key there.
std::string standardKeyText(const std::string& name);

}  // namespace quorvel::check
