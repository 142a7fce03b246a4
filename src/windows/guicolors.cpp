#include "windows/guicolors.h"

#include "persistence/colors.h"

#include <QGuiApplication>
#include <array>
#include <optional>

namespace {

constexpr quint32 SystemFlag = 0xFF000000;

// The palette role that stands for each system colour index, nullopt where none fits.
std::optional<QPalette::ColorRole> SystemRole(quint32 index)
{
    using R = QPalette::ColorRole;
    static constexpr std::array<std::optional<R>, 31> roles = { {
        R::Button, // 0 scroll bar
        R::Window, // 1 desktop background
        R::Highlight, // 2 active caption
        R::Mid, // 3 inactive caption
        R::Window, // 4 menu
        R::Base, // 5 window
        R::Shadow, // 6 window frame
        R::WindowText, // 7 menu text
        R::WindowText, // 8 window text
        R::HighlightedText, // 9 caption text
        R::Mid, // 10 active border
        R::Midlight, // 11 inactive border
        R::Dark, // 12 application work space
        R::Highlight, // 13 highlight
        R::HighlightedText, // 14 highlight text
        R::Window, // 15 button face: the colour windows and dialogs are filled with
        R::Dark, // 16 button shadow
        R::PlaceholderText, // 17 gray text
        R::ButtonText, // 18 button text
        R::WindowText, // 19 inactive caption text
        R::Light, // 20 button highlight
        R::Shadow, // 21 3-D dark shadow
        R::Midlight, // 22 3-D light
        R::ToolTipText, // 23 info text
        R::ToolTipBase, // 24 info background
        std::nullopt, // 25 unused
        R::Link, // 26 hot light
        R::Highlight, // 27 gradient active caption
        R::Mid, // 28 gradient inactive caption
        R::Highlight, // 29 menu highlight
        R::Window, // 30 menu bar
    } };
    return index < roles.size() ? roles[index] : std::nullopt;
}

}

namespace QvGuiColors {

QColor ToQColor(TColor color, const QPalette &palette)
{
    const auto value = quint32(color);
    if (color == QvColors::clNone || color == QvColors::clDefault)
        return {};
    if ((value & 0xFF000000) == SystemFlag) {
        const std::optional<QPalette::ColorRole> role = SystemRole(value & 0xFF);
        return role ? palette.color(QPalette::Active, *role) : QColor();
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QColor ToQColor(TColor color)
{
    return ToQColor(color, QGuiApplication::palette());
}

TColor FromQColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return TColor(quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16));
}

}
