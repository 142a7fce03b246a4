/*
 * Keeps the look's colours in a light and a dark variant, builds the application palette from them
 * and recolours widgets that are already open when the variant changes. SetVariant copies each
 * entry's colour for the chosen variant into the shared QvLook colour through VariantColors. It
 * then rebuilds the palette and walks every widget, swapping old-variant colours in their own
 * palettes and style sheets. Contrast and Readable measure and adjust a colour against a
 * background.
 */
#include "windows/look.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

double Luminance(const QColor &c)
{
    // Linearises each 0..1 channel before weighting, so white gives 1.0 and black 0.0.
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Every colour of the look that differs between the variants, as the light and the dark one.
struct TVariantColor
{
    QColor *current;
    QColor light;
    QColor dark;
    // Whether the colour is a surface (a background role) rather than something drawn on one.
    bool surface;
};

// The light column is copied from the QvLook colours on the first call, which comes before
// SetVariant overwrites any of them. Accent is not listed, so it is the same in both variants.
std::array<TVariantColor, 14> &VariantColors()
{
    using namespace QvLook;
    static std::array<TVariantColor, 14> colors { {
        { &HeaderTop, HeaderTop, QColor(0x2c, 0x34, 0x40), true },
        { &HeaderBottom, HeaderBottom, QColor(0x24, 0x2b, 0x35), true },
        { &Link, Link, QColor(0x8a, 0xb4, 0xf8), false },
        { &Border, Border, QColor(0x6b, 0x74, 0x82), true },
        { &Text, Text, QColor(0xe6, 0xe8, 0xeb), false },
        { &SecondaryText, SecondaryText, QColor(0xa0, 0xa7, 0xb1), false },
        { &NotePaper, NotePaper, QColor(0x4a, 0x43, 0x26), true },
        { &NoteBar, NoteBar, QColor(0x5a, 0x51, 0x2c), true },
        { &NoteLine, NoteLine, QColor(0x5e, 0x55, 0x33), true },
        { &NoteEdge, NoteEdge, QColor(0x8a, 0x7a, 0x3e), true },
        { &Body, Body, QColor(0x1e, 0x22, 0x27), true },
        { &Panel, Panel, QColor(0x26, 0x2b, 0x31), true },
        { &Divider, Divider, QColor(0x3a, 0x40, 0x49), true },
        { &Alarm, Alarm, QColor(0xff, 0x6b, 0x5e), false },
    } };
    return colors;
}

QvLook::Variant g_variant = QvLook::Variant::Light;

bool IsSurfaceRole(QPalette::ColorRole role)
{
    switch (role) {
    case QPalette::Window:
    case QPalette::Base:
    case QPalette::AlternateBase:
    case QPalette::Button:
    case QPalette::ToolTipBase:
    case QPalette::Light:
    case QPalette::Midlight:
    case QPalette::Mid:
    case QPalette::Dark:
    case QPalette::Shadow:
        return true;
    default:
        return false;
    }
}

// The colour a widget set for itself in the old variant, as the new variant has it. Frame lines are
// drawn with the text role, so lines and borders count as ink there.
QColor Recoloured(const QColor &color, bool surfaceRole, QvLook::Variant from)
{
    for (const TVariantColor &c : VariantColors()) {
        const QColor &old = from == QvLook::Variant::Light ? c.light : c.dark;
        const bool lineColor = c.current == &QvLook::Divider || c.current == &QvLook::Border;
        // A colour matches only when its kind agrees with the role's kind, so a text colour equal
        // to some surface colour is not mistaken for it. Divider and border colours match in
        // either kind of role. The first match in list order wins.
        if (old == color && (c.surface == surfaceRole || lineColor))
            return *c.current;
    }
    return color;
}

void RecolourWidget(QWidget *widget, QvLook::Variant from, const QPalette &before)
{
    // A palette equal to the whole old palette is replaced outright; otherwise only the brushes
    // the widget set itself are mapped, colour by colour.
    if (widget->testAttribute(Qt::WA_SetPalette) && widget->palette() == before) {
        widget->setPalette(QvLook::Palette());
    } else if (widget->testAttribute(Qt::WA_SetPalette)) {
        QPalette palette = widget->palette();
        bool changed = false;
        for (int g = 0; g < QPalette::NColorGroups; ++g) {
            const auto group = QPalette::ColorGroup(g);
            for (int r = 0; r < QPalette::NColorRoles; ++r) {
                const auto role = QPalette::ColorRole(r);
                if (role == QPalette::NoRole || !palette.isBrushSet(group, role))
                    continue;
                const QColor now = Recoloured(palette.color(group, role), IsSurfaceRole(role), from);
                if (now != palette.color(group, role)) {
                    palette.setColor(group, role, now);
                    changed = true;
                }
            }
        }
        if (changed)
            widget->setPalette(palette);
    }
    QString sheet = widget->styleSheet();
    if (!sheet.isEmpty()) {
        for (const TVariantColor &c : VariantColors())
            sheet.replace((from == QvLook::Variant::Light ? c.light : c.dark).name(), c.current->name());
        if (sheet != widget->styleSheet())
            widget->setStyleSheet(sheet);
    }
    widget->update();
}

}

QvLook::Variant QvLook::CurrentVariant()
{
    return g_variant;
}

void QvLook::SetVariant(Variant variant)
{
    const Variant from = g_variant;
    // Taken before the colours change, to recognise widgets that copied the whole old palette.
    const QPalette before = Palette();
    g_variant = variant;
    for (TVariantColor &c : VariantColors())
        *c.current = variant == Variant::Light ? c.light : c.dark;
    if (!qApp)
        return;
    // Also when the variant stays the light one the look starts in: no system colour may remain.
    if (QApplication::palette() != Palette())
        QApplication::setPalette(Palette());
    // With the same variant, the global palette is set but open widgets keep their colours.
    if (from == variant)
        return;
    // Windows already open set some colours of the old variant on their parts: each takes the new one.
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets)
        RecolourWidget(widget, from, before);
}

QPalette QvLook::Palette()
{
    QPalette palette;
    const QColor highlightedText(0xff, 0xff, 0xff);
    const bool dark = g_variant == Variant::Dark;
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        const bool disabled = group == QPalette::Disabled;
        // The disabled group draws text in the secondary colour and its highlight in the divider
        // colour.
        const QColor &ink = disabled ? SecondaryText : Text;
        palette.setColor(group, QPalette::Window, Body);
        palette.setColor(group, QPalette::WindowText, ink);
        palette.setColor(group, QPalette::Base, Panel);
        palette.setColor(group, QPalette::AlternateBase, Body);
        palette.setColor(group, QPalette::Text, ink);
        palette.setColor(group, QPalette::Button, Panel);
        palette.setColor(group, QPalette::ButtonText, ink);
        palette.setColor(group, QPalette::BrightText, highlightedText);
        palette.setColor(group, QPalette::Highlight, disabled ? Divider : Accent);
        palette.setColor(group, QPalette::HighlightedText, disabled ? ink : highlightedText);
        palette.setColor(group, QPalette::Link, Link);
        palette.setColor(group, QPalette::LinkVisited, Link);
        palette.setColor(group, QPalette::ToolTipBase, Panel);
        palette.setColor(group, QPalette::ToolTipText, Text);
        palette.setColor(group, QPalette::PlaceholderText, SecondaryText);
        // The shades a style draws its frames and bevels with, from the dividers and borders.
        palette.setColor(group, QPalette::Light, dark ? Divider.lighter(130) : Panel);
        palette.setColor(group, QPalette::Midlight, dark ? Divider : Body);
        palette.setColor(group, QPalette::Mid, Border);
        palette.setColor(group, QPalette::Dark, dark ? Body.darker(130) : Border.darker(120));
        palette.setColor(group, QPalette::Shadow, dark ? QColor(0, 0, 0) : Border.darker(160));
    }
    return palette;
}

double QvLook::Contrast(const QColor &a, const QColor &b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // Ranges from 1 for equal luminance to 21 for black on white: (1.0 + 0.05) / (0.0 + 0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor QvLook::Readable(QColor color, const QColor &background)
{
    // Each step mixes in an eighth of black on a light background, of white on a dark one.
    const int target = Luminance(background) > 0.18 ? 0 : 255;
    // At most 40 steps, after which the colour is returned as it stands, even below 4.5. For
    // example, red 200 moving towards black becomes (200 * 7 + 0) / 8 = 175 after one step.
    for (int i = 0; i < 40 && Contrast(color, background) < 4.5; ++i)
        color.setRgb((color.red() * 7 + target) / 8, (color.green() * 7 + target) / 8, (color.blue() * 7 + target) / 8);
    return color;
}
