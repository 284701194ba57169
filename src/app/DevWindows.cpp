/*
 * Reports the program's top-level Qt widgets to the developer channel and captures one of them as
 * an image. entries() builds a report for every top-level widget (class name, visibility, level,
 * frame mapped through the pixel mapping, and whether it ignores the mouse) and sorts them so
 * repeated calls come out in the same order. list() drops the widget pointers from those entries.
 * capture() walks the same sorted order and grabs the first visible window that matches.
 */
#include "app/DevWindows.h"

#include <algorithm>
#include <tuple>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include "platform/x11/X11Overlay.h"
#include "platform/x11/X11OverlayWidget.h"

// `mapping_` may be empty; entries() then uses a default-built PixelMapping.
DevWindows::DevWindows(std::function<platform::PixelMapping()> mapping) : mapping_(std::move(mapping)) {}

std::string DevWindows::className(const QWidget& window) {
    const std::string_view name = window.metaObject()->className();
    // rfind takes the last "::", so every namespace level goes: "a::b::C" gives "C". A name with
    // no "::" is returned whole.
    const std::size_t colon = name.rfind("::");
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 2));
}

int DevWindows::level(const QWidget& window) {
    // Tested first, so an overlay panel gets the overlay level whatever its window type or flags.
    if (qobject_cast<const platform::X11OverlayWidget*>(&window)) return levelOverlay;
    const Qt::WindowType type = window.windowType();
    // Tested before the stay-on-top flag, so a popup or tooltip with that flag still reports the
    // popup level.
    if (type == Qt::Popup || type == Qt::ToolTip) return levelPopUp;
    if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return levelOnTop;
    return levelNormal;
}

bool DevWindows::ignoresMouse(const QWidget& window) {
    // For an overlay panel its own click-through setting decides, not Qt's input flag.
    if (const auto* panel = qobject_cast<const platform::X11OverlayWidget*>(&window))
        return panel->panel().clickThrough();
    return window.windowFlags().testFlag(Qt::WindowTransparentForInput);
}

std::vector<DevWindows::Entry> DevWindows::entries() const {
    // Read once per call, so every window in one report is mapped with the same mapping.
    const platform::PixelMapping mapping = mapping_ ? mapping_() : platform::PixelMapping{};
    std::vector<Entry> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The frame geometry, taken in pixels, is turned into the reported frame by X11Geometry
        // with the mapping.
        const QRect g = widget->frameGeometry();
        const Rect pixels{static_cast<double>(g.x()), static_cast<double>(g.y()), static_cast<double>(g.width()),
                          static_cast<double>(g.height())};
        ProgramWindow report;
        report.className = className(*widget);
        report.visible = widget->isVisible();
        report.level = level(*widget);
        report.frame = platform::X11Geometry::frame(pixels, mapping);
        report.ignoresMouse = ignoresMouse(*widget);
        found.push_back({widget, std::move(report)});
    }
    // A stable sort keeps Qt's order among windows that tie, such as two dialogs of one class
    // whose frames both start at the same point.
    std::stable_sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.report.className, a.report.frame.x, a.report.frame.y) <
               std::tie(b.report.className, b.report.frame.x, b.report.frame.y);
    });
    return found;
}

std::vector<ProgramWindow> DevWindows::list() const {
    std::vector<ProgramWindow> reports;
    for (Entry& entry : entries()) reports.push_back(std::move(entry.report));
    return reports;
}

ImageRef DevWindows::capture(std::string_view filter) const {
    // Built from data and size because a string_view need not end in a null.
    const QString wanted = QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size()));
    for (const Entry& entry : entries()) {
        QWidget& window = *entry.widget;
        // A hidden window is skipped even when its name matches.
        if (!window.isVisible()) continue;
        // A case-sensitive substring of either the class name or the title matches. An empty
        // filter matches the first visible window in sorted order.
        if (!QString::fromStdString(entry.report.className).contains(wanted, Qt::CaseSensitive) &&
            !window.windowTitle().contains(wanted, Qt::CaseSensitive))
            continue;
        const QPixmap grabbed = window.grab();
        // The first match decides: a failed grab returns null rather than trying the next match.
        if (grabbed.isNull()) return nullptr;
        auto image = std::make_shared<QImage>(grabbed.size(), QImage::Format_ARGB32_Premultiplied);
        if (image->isNull()) return nullptr;
        // The window colour goes under the grab, so any transparent parts of it come out over that
        // colour.
        image->fill(window.palette().color(QPalette::Window));
        QPainter painter(image.get());
        painter.drawPixmap(0, 0, grabbed);
        // Painting is ended before the image is handed out.
        painter.end();
        return image;
    }
    return nullptr;
}
