// ModesWindow: a main window whose Mode menu enables the File, Edit and View actions of each mode.
#include "ModesWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolBar>
#include <array>
#include <cstddef>

namespace quorvel::examples {

namespace {

// The menus in menu-bar order, and the actions of each. Every action is named, so that the
// action file can relate it; none knows the modes, which only modes.txt relates to them.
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
constexpr std::array<ActionRow, 13> kActions{{
    {0, "fileNew", "&New", QKeySequence::New, false, false},
    {0, "fileOpen", "&Open...", QKeySequence::Open, false, true},
    {0, "fileSave", "&Save", QKeySequence::Save, false, true},
    {0, "fileExport", "&Export as PDF...", QKeySequence::UnknownKey, false, false},
    {0, "fileQuit", "&Quit", QKeySequence::Quit, true, false},
    {1, "editUndo", "&Undo", QKeySequence::Undo, false, true},
    {1, "editCut", "Cu&t", QKeySequence::Cut, true, true},
    {1, "editCopy", "&Copy", QKeySequence::Copy, false, true},
    {1, "editPaste", "&Paste", QKeySequence::Paste, false, true},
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

constexpr const char* kRelations = ":/qt-modes/modes.txt";

constexpr const char* kSample =
    "quorvel relates the actions of this window in groups.\n\n"
    "Choose a mode in the Mode menu or on the toolbar: the actions of its group are enabled and "
    "every other grouped action is disabled. New and Quit are in no group and stay enabled.\n";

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
    connect(modes, &QActionGroup::triggered, this, [this](QAction* action) { setMode(action->data().toString()); });

    modeLabel = new QLabel(this);
    modeLabel->setObjectName("modeLabel");
    statusBar()->addPermanentWidget(modeLabel);

    // Every named action of the window, menus and toolbar alike, then a tag for each mode;
    // modes.txt relates them.
    collection.addActions(this);
    for (const ModeRow& row : kModes) {
        collection.addTag(QString::fromUtf8(row.tag));
    }
    collection.applyActionFile(QString::fromUtf8(kRelations));
    setMode(QStringLiteral("browse"));
    resize(640, 320);
}

bool ModesWindow::setMode(const QString& tag) {
    for (QAction* const action : modes->actions()) {
        if (action->data().toString() != tag || !collection.activate(tag)) {
            continue;
        }
        action->setChecked(true);
        currentMode = tag;
        modeLabel->setText(tr("Mode: %1").arg(action->text().remove('&')));
        text->setReadOnly(tag != QLatin1String("edit"));
        return true;
    }
    return false;
}

QImage ModesWindow::grabWithMenu(const QString& menuName) {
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
    QPixmap picture = grab();
    {
        QPainter painter(&picture);
        painter.drawPixmap(mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab());
    }
    menu->hide();
    return picture.toImage();
}

}  // namespace quorvel::examples
