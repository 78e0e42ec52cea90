// MenuAccess: held menu items reached by the keyboard while disabled, and described to assistive technology.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QObject;

namespace quorvel::qt {

/// The accessible description of a menu item's action: its hint, or nothing for an action the
/// teller does not hold.
using DescribeAction = std::function<std::optional<QString>(const QAction*)>;

/// Makes the menu items of the actions `describe` holds describe themselves with its answer to
/// assistive technology, from now on, as long as `owner` lives or until stopDescribing(owner).
/// An item that assistive technology has asked for already keeps the interface it was given.
/// Internal to the adapters, not installed.
void describeMenuItems(const QObject* owner, DescribeAction describe);

/// Ends describeMenuItems(owner); items made meanwhile describe themselves with nothing.
void stopDescribing(const QObject* owner);

/// Lets the keyboard and the mouse highlight the menu's disabled items, so that their status tip
/// and description are reached; undone by stopReachingDisabled(menu).
void reachDisabledItems(QMenu* menu);

/// Gives the menu back the style it had before reachDisabledItems(menu).
void stopReachingDisabled(QMenu* menu);

/// Tells assistive technology that the description of the action changed: for each button
/// showing it (a toolbar's), and for its items in menus.
void announceDescriptionChanged(QAction* action);

}  // namespace quorvel::qt
