// ModesWindow: a main window whose Mode menu and text selection switch the File, Edit and View actions.
#include "ModesWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHelpEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStatusBar>
#include <QStringList>
#include <QToolBar>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <cstddef>

namespace quorvel::examples {

namespace {

// The menus in menu-bar order, and the actions of each. Every action is named, so that the
// action files can relate it; none knows the modes or the selection, which only the action files
// relate to them.
struct MenuRow {
    const char* name;
    const char* title;
};
constexpr std::array<MenuRow, 3> kMenus{{{"fileMenu", "&File"}, {"editMenu", "&Edit"}, {"viewMenu", "&View"}}};

struct ActionRow {
    std::size_t menu;  // index into kMenus
    const char* name;
    const char* text;
    QKeySequence::StandardKey key;
    bool separatorBefore;
    bool onToolbar;
};
constexpr std::array<ActionRow, 14> kActions{{
    {0, "fileNew", "&New", QKeySequence::New, false, false},
    {0, "fileOpen", "&Open...", QKeySequence::Open, false, true},
    {0, "fileSave", "&Save", QKeySequence::Save, false, true},
    {0, "fileExport", "&Export as PDF...", QKeySequence::UnknownKey, false, false},
    {0, "fileQuit", "&Quit", QKeySequence::Quit, true, false},
    {1, "editUndo", "&Undo", QKeySequence::Undo, false, true},
    {1, "editCut", "Cu&t", QKeySequence::Cut, true, true},
    {1, "editCopy", "&Copy", QKeySequence::Copy, false, true},
    {1, "editPaste", "&Paste", QKeySequence::Paste, false, true},
    {1, "editDelete", "&Delete", QKeySequence::Delete, false, false},
    {1, "editComment", "Add co&mment", QKeySequence::UnknownKey, true, true},
    {2, "viewZoomIn", "Zoom &in", QKeySequence::ZoomIn, false, false},
    {2, "viewZoomOut", "Zoom &out", QKeySequence::ZoomOut, false, false},
    {2, "viewComments", "Show &comments", QKeySequence::UnknownKey, true, false},
}};

// Each mode: its checkable action, and the tag that stands for it in modes.txt.
struct ModeRow {
    const char* name;
    const char* tag;
    const char* text;
};
constexpr std::array<ModeRow, 3> kModes{{
    {"modeBrowse", "browse", "&Browse"},
    {"modeEdit", "edit", "&Edit"},
    {"modeReview", "review", "&Review"},
}};

// The layers of states: what each switches, and its relations.
struct LayerRow {
    const char* name;
    const char* relations;
    quorvel::qt::Target target;
};
constexpr std::array<LayerRow, 3> kLayers{{
    {"mode", ":/qt-modes/modes.txt", quorvel::qt::Target::Enabled},
    {"selection", ":/qt-modes/selection.txt", quorvel::qt::Target::Enabled},
    {"reviewOnly", ":/qt-modes/review-only.txt", quorvel::qt::Target::Visible},
}};

constexpr const char* kSelectionTag = "hasSelection";

constexpr const char* kSample =
    "quorvel relates the actions of this window in groups.\n\n"
    "Choose a mode in the Mode menu or on the toolbar: the actions of its group are enabled and "
    "every other grouped action is disabled. Cut, Copy and Delete also need selected text; the "
    "review-only actions are shown in Review alone. New and Quit are in no group and stay "
    "enabled. Rest the mouse on a disabled button, or go through a menu with the arrow keys, to "
    "read what would enable it.\n";

}  // namespace

ModesWindow::ModesWindow(QWidget* parent) : QMainWindow(parent), text(new QPlainTextEdit(this)) {
    setWindowTitle(tr("qt-modes"));
    text->setPlainText(tr(kSample));
    setCentralWidget(text);

    QToolBar* const toolbar = addToolBar(tr("Main"));
    toolbar->setObjectName("mainToolBar");
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    std::array<QMenu*, kMenus.size()> menus{};
    for (std::size_t i = 0; i < kMenus.size(); ++i) {
        menus.at(i) = menuBar()->addMenu(tr(kMenus.at(i).title));
        menus.at(i)->setObjectName(kMenus.at(i).name);
    }
    std::size_t lastOnToolbar = 0;
    for (const ActionRow& row : kActions) {
        QMenu* const menu = menus.at(row.menu);
        if (row.separatorBefore) {
            menu->addSeparator();
        }
        QAction* const action = menu->addAction(tr(row.text));
        action->setObjectName(row.name);
        if (row.key != QKeySequence::UnknownKey) {
            action->setShortcut(row.key);
        }
        if (row.onToolbar) {
            if (!toolbar->actions().isEmpty() && row.menu != lastOnToolbar) {
                toolbar->addSeparator();
            }
            toolbar->addAction(action);
            lastOnToolbar = row.menu;
        }
        connect(action, &QAction::triggered, this,
                [this, action] { statusBar()->showMessage(action->text().remove('&'), 2000); });
    }
    connect(findChild<QAction*>("fileQuit"), &QAction::triggered, this, &QWidget::close);

    QMenu* const modeMenu = menuBar()->addMenu(tr("&Mode"));
    modeMenu->setObjectName("modeMenu");
    toolbar->addSeparator();
    modes = new QActionGroup(this);
    for (const ModeRow& row : kModes) {
        QAction* const action = modeMenu->addAction(tr(row.text));
        action->setObjectName(row.name);
        action->setData(QString::fromUtf8(row.tag));
        action->setCheckable(true);
        modes->addAction(action);
        toolbar->addAction(action);
    }

    modeLabel = new QLabel(this);
    modeLabel->setObjectName("modeLabel");
    statusBar()->addPermanentWidget(modeLabel);

    // Every named action and menu of the window, then a tag for each mode and one for the
    // selection; the layers' action files relate them.
    collection.addActions(this);
    for (const ModeRow& row : kModes) {
        collection.addTag(QString::fromUtf8(row.tag));
    }
    collection.addTag(QString::fromUtf8(kSelectionTag));
    states = new quorvel::qt::ActionStates(collection, this);
    // A disabled action's tooltip and status tip tell what would enable it, its menus show
    // tooltips and reach it by the keyboard, and assistive technology reads it.
    states->showHints(quorvel::qt::HintsIn::Tips);
    connect(states, &quorvel::qt::ActionStates::statesChanged, this,
            [this](const QString& layer, const QStringList& now) {
                if (layer == QLatin1String("mode")) {
                    modeChanged(now.value(0));
                }
            });
    for (const LayerRow& row : kLayers) {
        states->addLayer(QString::fromUtf8(row.name), QString::fromUtf8(row.relations), row.target);
    }
    states->bind(QStringLiteral("mode"), modes);
    connect(text, &QPlainTextEdit::copyAvailable, states, [this](bool selected) {
        const QString layer = QStringLiteral("selection");
        selected ? states->setStates(layer, {QString::fromUtf8(kSelectionTag)}) : states->clearStates(layer);
    });
    // The modes are the person's to choose; a selection is not the palette's to make.
    palette = new quorvel::qt::CommandPalette(*states, this);
    palette->setSwitchable(QStringLiteral("mode"), true);
    palette->setSwitchable(QStringLiteral("reviewOnly"), true);
    new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), this, palette, &quorvel::qt::CommandPalette::open);
    setMode(QStringLiteral("browse"));
    resize(760, 340);
}

bool ModesWindow::setMode(const QString& tag) {
    const bool known =
        std::any_of(kModes.begin(), kModes.end(), [&tag](const ModeRow& row) { return tag == QLatin1String(row.tag); });
    return known && states->setStates(QStringLiteral("mode"), {tag});
}

void ModesWindow::modeChanged(const QString& tag) {
    currentMode = tag;
    const QList<QAction*> choices = modes->actions();
    const auto chosen = std::find_if(choices.begin(), choices.end(),
                                     [&tag](const QAction* action) { return action->data().toString() == tag; });
    modeLabel->setText(chosen != choices.end() ? tr("Mode: %1").arg((*chosen)->text().remove('&')) : QString());
    text->setReadOnly(tag != QLatin1String("edit"));
    states->setStates(QStringLiteral("reviewOnly"), tag.isEmpty() ? QStringList() : QStringList{tag});
}

QImage ModesWindow::grabWithMenu(const QString& menuName, const QString& actionName) {
    auto* const menu = findChild<QMenu*>(menuName);
    show();
    QApplication::processEvents();
    if (menu == nullptr) {
        return grab().toImage();
    }
    // The menu bar opens the menu as the user would, highlighting its title; the popup is a
    // window of its own, painted over the window's picture where it stands.
    menuBar()->setActiveAction(menu->menuAction());
    QApplication::processEvents();
    if (auto* const action = findChild<QAction*>(actionName)) {
        menu->setActiveAction(action);
        QApplication::processEvents();
    }
    QPixmap picture = grab();
    {
        QPainter painter(&picture);
        painter.drawPixmap(mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab());
    }
    menu->hide();
    return picture.toImage();
}

QImage ModesWindow::grabWithToolTip(const QString& actionName) {
    show();
    QApplication::processEvents();
    const auto* const toolbar = findChild<QToolBar*>("mainToolBar");
    QWidget* const button = toolbar->widgetForAction(findChild<QAction*>(actionName));
    if (button == nullptr) {
        return grab().toImage();
    }
    // The help event a resting mouse makes: Qt shows the tooltip of a disabled button too.
    const QPoint at = button->rect().center();
    QHelpEvent rest(QEvent::ToolTip, at, button->mapToGlobal(at));
    QApplication::sendEvent(button, &rest);
    QApplication::processEvents();
    QPixmap picture = grab();
    {
        QPainter painter(&picture);
        for (QWidget* const tip : QApplication::topLevelWidgets()) {
            if (tip->isVisible() && tip->inherits("QTipLabel")) {
                painter.drawPixmap(mapFromGlobal(tip->pos()), tip->grab());
            }
        }
    }
    QToolTip::hideText();
    return picture.toImage();
}

QImage ModesWindow::grabWithPalette(const QString& filter) {
    show();
    QApplication::processEvents();
    palette->open();
    palette->setFilterText(filter);
    QApplication::processEvents();
    // The palette is a popup, a window of its own, painted over the window's picture where it stands.
    QPixmap picture = grab();
    {
        QPainter painter(&picture);
        painter.drawPixmap(mapFromGlobal(palette->mapToGlobal(QPoint(0, 0))), palette->grab());
    }
    palette->hide();
    return picture.toImage();
}

}  // namespace quorvel::examples
