/*
 * Builds the settings page as four titled form sections in a width-limited column, then binds each
 * control to one Settings field. addToggle and addSlider record the field pointer next to the
 * widget. That lets refresh set every control from the store with signals blocked, and lets toggle
 * and slider look a control up by its field. Each user change goes through write, which mutates
 * the store and has the world apply the settings. The login check box instead drives the autostart
 * entry and shows any failure below it.
 */
#include "app/SettingsPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/SegmentedPicker.h"
#include "app/SliderScale.h"
#include "app/StoreBridge.h"
#include "app/TextStyle.h"
#include "world/World.h"

namespace {

using TextStyle::Font;
using TextStyle::Tone;

using SliderScale::positionOf;
using SliderScale::valueAt;

// Every section gets a QFormLayout in the constructor, so this cast holds for the four sections.
QFormLayout* formOf(QGroupBox* section) { return static_cast<QFormLayout*>(section->layout()); }

QLabel* note(const char* text) {
    QLabel* label = TextStyle::label(QString::fromUtf8(text), Font::caption, Tone::secondary);
    label->setWordWrap(true);
    return label;
}

}  // namespace

SettingsPage::SettingsPage(const PageContext& context, AutostartEntry login, QWidget* parent)
    : QScrollArea(parent), context_(context), loginEntry_(std::move(login)) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* column = new QWidget;
    // Caps the column at 640 pixels so the forms do not stretch across a wide window.
    column->setMaximumWidth(640);
    auto* items = new QVBoxLayout(column);
    items->setContentsMargins(20, 20, 20, 20);
    items->setSpacing(16);
    for (const char* title : {"How it behaves", "Size and sound", "Desktop", "App"}) {
        auto* section = new QGroupBox(QString::fromUtf8(title));
        auto* form = new QFormLayout(section);
        form->setRowWrapPolicy(QFormLayout::DontWrapRows);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        sections_.push_back(section);
        items->addWidget(section);
    }
    items->addStretch(1);

    // The indices follow the titles loop: 0 behaviour, 1 size and sound, 2 desktop, 3 app.
    QGroupBox* behaves = sections_[0];
    energyGroup_ = new QButtonGroup(this);
    const std::array<QString, 3> energyTitles{QStringLiteral("Sleepy"), QStringLiteral("Easygoing"),
                                              QStringLiteral("Lively")};
    formOf(behaves)->addRow(QStringLiteral("Energy"), SegmentedPicker::make(energyGroup_, energyTitles, energy_));
    // Each energy's button is found by its value as index. Only the newly checked button writes;
    // the one losing the check writes nothing.
    for (const Energy energy : allEnergies) {
        connect(energyButton(energy), &QToolButton::toggled, this, [this, energy](bool checked) {
            if (checked) write([energy](Settings& s) { s.energy = energy; });
        });
    }
    addToggle(behaves, "Explores your windows", &Settings::roamWindows);
    addToggle(behaves, "Comes to see you", &Settings::comesToYou);
    addToggle(behaves, "Brings you things it finds", &Settings::bringsFinds);
    addToggle(behaves, "Knocks things over", &Settings::knocksThingsOver);
    addToggle(behaves, "Keeps still while you type or take a call", &Settings::quietWhileWorking);
    addToggle(behaves, "Stays around, instead of coming and going", &Settings::staysAround);

    QGroupBox* sizeAndSound = sections_[1];
    // The bounds are the slider's ends in field units: size 0.6 to 1.8, volume 0 to 1. valueAt and
    // positionOf convert with the same pair.
    addSlider(sizeAndSound, "Size", &Settings::petScale, 0.6, 1.8);
    addToggle(sizeAndSound, "Sound", &Settings::soundOn);
    addSlider(sizeAndSound, "Volume", &Settings::volume, 0, 1);
    addToggle(sizeAndSound, "Quiet during calls", &Settings::quietInCalls);

    QGroupBox* desktop = sections_[2];
    addToggle(desktop, "Show over full-screen apps", &Settings::overFullScreen);
    addToggle(desktop, "Hide from screen sharing", &Settings::hideFromCapture);
    captureNote_ = note("Not available on X11: any program can capture the whole screen.");
    formOf(desktop)->addRow(captureNote_);
    addToggle(desktop, "Save power on battery", &Settings::batterySaver);
    waylandNote_ = note("In this Wayland session the cat sees only windows of X11 applications.");
    formOf(desktop)->addRow(waylandNote_);

    QGroupBox* app = sections_[3];
    addToggle(app, "Open this window at launch", &Settings::openWindowAtLaunch);
    login_ = new QCheckBox(QStringLiteral("Open at login"));
    formOf(app)->addRow(login_);
    // The reason names a path of the user's: plain text, wrapped.
    loginError_ = note("");
    formOf(app)->addRow(loginError_);
    // Starts hidden; setOpenAtLogin shows it only after a failed switch.
    loginError_->hide();
    quit_ = new QPushButton(QStringLiteral("Quit Mewbarrow"));
    auto* quitRow = new QHBoxLayout;
    quitRow->addWidget(quit_);
    quitRow->addStretch(1);
    formOf(app)->addRow(quitRow);
    // Only once its content is complete, or the scroll area sizes it too small.
    setWidget(column);

    {
        const QSignalBlocker blocker(login_);
        // Set before the toggled connection exists and with signals blocked, so start-up never
        // enables or disables the entry.
        login_->setChecked(loginEntry_.isOn());
    }
    connect(login_, &QCheckBox::toggled, this, &SettingsPage::setOpenAtLogin);
    // The controller's aboutToQuit stops the world, which saves.
    connect(quit_, &QPushButton::clicked, this, [] { QCoreApplication::quit(); });
    connect(&context_.bridge, &StoreBridge::changed, this, &SettingsPage::refresh);
    refresh();
}

QCheckBox* SettingsPage::addToggle(QGroupBox* section, const char* label, bool Settings::*field) {
    auto* box = new QCheckBox(QString::fromUtf8(label));
    formOf(section)->addRow(box);
    toggles_.push_back({field, box});
    // Captures the member pointer, so one lambda shape serves every boolean field.
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) { write([field, on](Settings& s) { s.*field = on; }); });
    return box;
}

QSlider* SettingsPage::addSlider(QGroupBox* section, const char* label, double Settings::*field, double low, double high) {
    QSlider* slider = SliderScale::make();
    formOf(section)->addRow(QString::fromUtf8(label), slider);
    sliders_.push_back({field, low, high, slider});
    connect(slider, &QSlider::valueChanged, this, [this, field, low, high](int position) {
        const double value = valueAt(position, low, high);
        write([field, value](Settings& s) { s.*field = value; });
    });
    return slider;
}

QCheckBox* SettingsPage::toggle(bool Settings::*field) const {
    // A linear search over the registered toggles; null when the field was never added.
    for (const Toggle& t : toggles_)
        if (t.field == field) return t.box;
    return nullptr;
}

QSlider* SettingsPage::slider(double Settings::*field) const {
    for (const Slider& s : sliders_)
        if (s.field == field) return s.slider;
    return nullptr;
}

void SettingsPage::write(const std::function<void(Settings&)>& change) {
    // mutate hands the closure the whole state, and only its settings part is changed.
    // applySettings runs afterwards, so the world sees the new values.
    context_.bridge.store().mutate([&change](GameState& state) { change(state.settings); });
    context_.world.applySettings();
}

void SettingsPage::refresh() {
    const GameState& state = context_.bridge.store().state();
    const Settings& settings = state.settings;

    // The enum value indexes the buttons, as in energyButton.
    SegmentedPicker::check(energyGroup_, energy_, static_cast<std::size_t>(settings.energy));
    for (const Toggle& t : toggles_) {
        const QSignalBlocker blocker(t.box);
        t.box->setChecked(settings.*t.field);
    }
    for (const Slider& s : sliders_) {
        // A drag in progress owns its slider.
        if (s.slider->isSliderDown()) continue;
        const QSignalBlocker blocker(s.slider);
        // positionOf maps the field back through the same low and high that valueAt used when
        // writing.
        s.slider->setValue(positionOf(settings.*s.field, s.low, s.high));
    }

    // The staysAround toggle is enabled only once a cat exists and its trust has reached the
    // regular stage; with no cat it stays disabled.
    const bool regular = state.cat && TrustStages::reached(state.cat->trust) >= TrustStage::regular;
    toggle(&Settings::staysAround)->setEnabled(regular);
    // Volume is locked while sound is off but keeps its stored value.
    slider(&Settings::volume)->setEnabled(settings.soundOn);
    // When the overlays cannot be hidden from capture, the toggle is disabled and the note is
    // shown instead.
    const bool canHide = context_.world.overlays.captureExclusionSupported();
    toggle(&Settings::hideFromCapture)->setEnabled(canHide);
    captureNote_->setVisible(!canHide);
    waylandNote_->setVisible(context_.world.desktop.seesOnlyX11Clients());
}

void SettingsPage::setOpenAtLogin(bool on) {
    // Both calls return a reason only on failure.
    const std::optional<std::string> failure = on ? loginEntry_.enable() : loginEntry_.disable();
    {
        const QSignalBlocker blocker(login_);
        // Re-reads the entry rather than trusting the click, so a failed switch puts the box back.
        // It is blocked so the reset does not call this method again.
        login_->setChecked(loginEntry_.isOn());
    }
    loginError_->setVisible(failure.has_value());
    // The text changes only on failure; after a success the old text stays, hidden.
    if (failure) loginError_->setText(QStringLiteral("Could not change this: ") + QString::fromStdString(*failure));
}
