// KeySequence: key texts read as Qt 6 reads them, without Qt.
#pragma once

#include <string>

namespace quorvel::check {

/// The key text as Qt 6 reads a shortcut's text (QKeySequence(text), written back as its portable
/// text): modifiers in Qt's order and spelling ("Ctrl+Shift+Z" for "shift+ctrl+z"), keys by their
/// portable names ("Del" for "Delete", "PgDown" for "Page Down"), ASCII letters in capitals, up to
/// four keys joined by ", "; empty for a text that Qt reads as no key (an unknown name, a blank
/// around the text, a modifier without a key).
std::string readKeySequence(const std::string& text);

/// A GTK accelerator ("<Control>s", "<Primary><Shift>z", "Delete"), as gtk_accelerator_parse reads
/// it, in the reading of readKeySequence ("Ctrl+S", "Ctrl+Shift+Z", "Del"), so that the two
/// toolkits' keys compare; empty for a text that names no key.
std::string readAccelerator(const std::string& accelerator);

}  // namespace quorvel::check
