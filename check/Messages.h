// Messages: the "#:" texts of action files as a catalogue for translators, gettext's or Qt's.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quorvel::check {

/// One "#:" text of an action file, where it stands.
struct Message {
    std::string text;    ///< As the library reads it: trimmed, never empty.
    std::string file;    ///< The file as the diagnostics name it.
    int line = 0;        ///< Its line in that file.
    bool label = false;  ///< A state's label ("#: NAME = TEXT") rather than a statement's hint.
};

/// The forms of a catalogue, each with the texts as its toolkit looks them up.
enum class Catalogue {
    Pot,  ///< A gettext template without contexts, as GLib's g_dgettext looks a text up.
    Ts    ///< A Qt Linguist file, every text in the context Qt translates it in.
};

/// The context in which the Qt side translates the texts: QCoreApplication::translate("quorvel", text).
constexpr const char* kMessageContext = "quorvel";

/// The form named on the command line ("pot", "ts"); false for any other name.
bool catalogueNamed(const std::string& name, Catalogue& form);

/// Writes the texts as a catalogue in `form`: each text once, at its first place in `messages`,
/// with a reference to every place it stands; where some text is a label, the phrases that the
/// library makes hints of labels with follow, each with a note for translators.
void writeCatalogue(std::ostream& os, const std::vector<Message>& messages, Catalogue form);

}  // namespace quorvel::check
