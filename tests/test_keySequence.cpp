// readKeySequence: key texts read as Qt 6 reads them, compared with QKeySequence where Qt is built.
#include <gtest/gtest.h>

#include <string>

#include "check/KeySequence.h"

#ifdef QUORVEL_KEYS_WITH_QT
#include <QKeySequence>
#include <QString>
#endif

namespace {

struct Case {
    const char* text;
    const char* read;  // as Qt writes it back in its portable text; empty: no key
};

const Case kCases[] = {
    // Modifiers in any case and order, written in Qt's order; letters in capitals.
    {"Ctrl+S", "Ctrl+S"},
    {"ctrl+s", "Ctrl+S"},
    {"CTRL+SHIFT+a", "Ctrl+Shift+A"},
    {"Shift+Ctrl+Z", "Ctrl+Shift+Z"},
    {"Meta+Alt+Shift+Ctrl+A", "Meta+Ctrl+Alt+Shift+A"},
    {"Ctrl+Meta+A", "Meta+Ctrl+A"},
    {"Shift+Ctrl+Shift+A", "Ctrl+Shift+A"},
    {"Num+5", "Num+5"},
    // Keys by their portable names, and the other names Qt reads for them.
    {"Delete", "Del"},
    {"del", "Del"},
    {"Escape", "Esc"},
    {"Insert", "Ins"},
    {"Page Down", "PgDown"},
    {"page up", "PgUp"},
    {"Caps Lock", "CapsLock"},
    {"Print Screen", "Print"},
    {"Return", "Return"},
    {"Enter", "Enter"},
    {"Backspace", "Backspace"},
    {"Ctrl+Shift+Backtab", "Ctrl+Shift+Backtab"},
    {"Alt+Left", "Alt+Left"},
    {"Space", "Space"},
    {"Volume Up", "Volume Up"},
    {"f12", "F12"},
    {"Ctrl+F35", "Ctrl+F35"},
    // '+' and ',' are keys too.
    {"Ctrl++", "Ctrl++"},
    {"Ctrl+Shift++", "Ctrl+Shift++"},
    {"+", "+"},
    {"Ctrl+,", "Ctrl+,"},
    {",", ","},
    {"Ctrl+-", "Ctrl+-"},
    // Sequences of up to four keys.
    {"Ctrl+K, Ctrl+C", "Ctrl+K, Ctrl+C"},
    {"Ctrl+K,Ctrl+C", "Ctrl+K, Ctrl+C"},
    {"Ctrl+a, b, c, d, e", "Ctrl+A, B, C, D"},
    // What Qt reads as no key.
    {"Ctrl+Foo", ""},
    {"F36", ""},
    {"PageDown", ""},
    {" Ctrl+S ", ""},
    {"ctrl + s", ""},
    {"Ctrl+Shift+", ""},
    {"Ctrl+S,", ""},
    {"Control+A", ""},
};

TEST(KeySequence, ReadsKeysAsQtDoes) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(quorvel::check::readKeySequence(c.text), c.read);
#ifdef QUORVEL_KEYS_WITH_QT
        const QKeySequence qt(QString::fromUtf8(c.text));
        EXPECT_EQ(qt.toString(QKeySequence::PortableText).toStdString(), c.read);
#endif
    }
}

// GTK's accelerators, read as GTK reads them and written as the Qt form's keys are, so that they compare.
TEST(KeySequence, ReadsGtkAcceleratorsAsQtKeys) {
    const Case cases[] = {
        {"<Control>s", "Ctrl+S"},
        {"<Primary><Shift>z", "Ctrl+Shift+Z"},
        {"<shift><ctrl>Z", "Ctrl+Shift+Z"},
        {"<Alt>Page_Down", "Alt+PgDown"},
        {"<Mod1>Left", "Alt+Left"},
        {"<Super>plus", "Meta++"},
        {"<Control>comma", "Ctrl+,"},
        {"Delete", "Del"},
        {"<Control>BackSpace", "Ctrl+Backspace"},
        {"F11", "F11"},
        {"<Hyper>Escape", "Meta+Esc"},
        {"<Control>", ""},
        {"<Control", ""},
        {"<Foo>s", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(quorvel::check::readAccelerator(c.text), c.read);
    }
}

}  // namespace
