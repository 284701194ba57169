/*
 * Builds the looks page: a header with portrait, name and species, then cards for the name, the
 * coat grid, eyes, fur and age, and the collar. Every control writes through edit(), which runs
 * one LooksEdits function inside the store's mutate(). refresh() runs on the bridge's changed
 * signal and sets every control from the saved cat. Coat cells get their portraits asynchronously,
 * through one PortraitRequest each, and finished portraits go into a static per-seed map that
 * outlives the page.
 */
#include "app/LooksPage.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTextBoundaryFinder>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>

#include "app/AdaptiveGrid.h"
#include "app/Card.h"
#include "app/CatPortrait.h"
#include "app/CoatCell.h"
#include "app/LooksEdits.h"
#include "app/SegmentedPicker.h"
#include "app/SliderScale.h"
#include "app/StoreBridge.h"
#include "app/Swatch.h"
#include "app/TextStyle.h"
#include "model/CatCoats.h"
#include "model/EnumNames.h"
#include "model/TrustStage.h"
#include "render/gpu/PortraitRequest.h"
#include "world/World.h"

namespace {

using TextStyle::Font;
using TextStyle::Tone;

// Width of every row label in the details and collar cards, so their controls line up in one
// column.
constexpr int labelWidth = 70;

// The coat cells' portraits by coat id, all of one cat's seed: the shared cache empties
// every 48 portraits, which a drag of the fur slider reaches in a few dozen steps.
struct KeptPortraits {
    std::uint32_t seed = 0;
    std::map<std::string, ImageRef> byCoat;
};

// A function-local static, so every LooksPage shares one map, which lasts until
// forgetCellPortraits() replaces it.
KeptPortraits& keptPortraits() {
    static KeptPortraits kept;
    return kept;
}

// A different seed drops all kept portraits before the seed is taken, so the map only ever holds
// one seed's portraits.
std::map<std::string, ImageRef>& keptFor(std::uint32_t seed) {
    KeptPortraits& kept = keptPortraits();
    if (kept.seed != seed) {
        kept.byCoat.clear();
        kept.seed = seed;
    }
    return kept.byCoat;
}

// The cat in that coat: a portrait shows only the coat, and the seed is in its key.
DNA inCoat(DNA dna, const CatCoats::Named& entry) {
    // dna is taken by value, so the cat's own DNA is untouched; only the coat changes, and the
    // species id stays the cat's.
    dna.coat = entry.coat;
    return dna;
}

// Compares first, so a refresh that finds the same text leaves the widget untouched.
void setText(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

void setText(QPushButton* button, const QString& text) {
    if (button->text() != text) button->setText(text);
}

QFont smallControlFont() { return TextStyle::font(Font::subheadline); }

// A row of the details and collar cards: its label in a fixed column, then `content`.
QHBoxLayout* addRow(QVBoxLayout* body, const char* label) {
    auto* row = new QHBoxLayout;
    QLabel* title = TextStyle::label(QString::fromUtf8(label));
    title->setFixedWidth(labelWidth);
    row->addWidget(title, 0, Qt::AlignVCenter);
    body->addLayout(row);
    return row;
}

// The stage's position in allLifeStages, which is also the index of its age button; a stage not in
// the list gives the list's size.
std::size_t indexOf(LifeStage stage) {
    const auto found = std::find(allLifeStages.begin(), allLifeStages.end(), stage);
    return static_cast<std::size_t>(found - allLifeStages.begin());
}

}  // namespace

// Built once on first call, dividing each 0–255 channel by 255; for example, 255 gives 1.0 and 51
// gives 0.2. refresh() compares stored eyes with these using ==, so only an eye set from this
// table shows a swatch selected.
const std::array<RGB, 6>& LooksPage::eyes() {
    static const std::array<RGB, 6> table = [] {
        const int bytes[6][3] = {{201, 162, 39}, {143, 179, 57}, {200, 116, 43},
                                 {111, 168, 220}, {90, 160, 224}, {216, 180, 58}};
        std::array<RGB, 6> out;
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = {bytes[i][0] / 255.0, bytes[i][1] / 255.0, bytes[i][2] / 255.0};
        return out;
    }();
    return table;
}

QString LooksPage::nameFrom(const QString& typed) {
    // A pasted line break shows as a space in the field; the name keeps that space, never a
    // second line in the headers and the journal.
    QString flat = typed;
    // Control characters, including tab and line feed, and the Unicode line and paragraph
    // separators become spaces before trimming.
    for (QChar& c : flat)
        if (c.category() == QChar::Other_Control || c == u'\u2028' || c == u'\u2029') c = u' ';
    const QString trimmed = flat.trimmed();
    // Twenty graphemes can still be thousands of code units of combining marks.
    constexpr qsizetype mostUnits = 128;
    // Advances one grapheme boundary per pass, at most nameLength times, and never cuts inside a
    // grapheme. It stops at the end of the text (next is -1) or before a boundary past 128 units.
    // "Tom" gives end 3; a first grapheme of 200 units gives end 0 and an empty name, which
    // saveName() refuses.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    qsizetype end = 0;
    for (int count = 0; count < nameLength; ++count) {
        const qsizetype next = graphemes.toNextBoundary();
        if (next < 0 || next > mostUnits) break;
        end = next;
    }
    return trimmed.left(end);
}

// Looks at the raw text, so a lone line feed still enables the button; saveName() then finds
// nameFrom() empty and saves nothing.
bool LooksPage::canName(const QString& typed) {
    return std::any_of(typed.begin(), typed.end(), [](QChar c) { return c != u' ' && c != u'\t'; });
}

void LooksPage::forgetCellPortraits() {
    keptPortraits() = KeptPortraits{};
}

LooksPage::LooksPage(const PageContext& context, QWidget* parent)
    : PageScroll(new QWidget, parent), context_(context) {
    QWidget* column = content();
    column->setMaximumWidth(640);
    auto* items = new QVBoxLayout(column);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(16);

    noCat_ = TextStyle::label(QStringLiteral("You haven't met yet."), Font::body, Tone::secondary);
    items->addWidget(noCat_);
    buildHeader();
    buildNameCard();
    buildCoatCard();
    buildDetailsCard();
    buildCollarCard();
    // This order is the page's order from the top; refresh() shows or hides this same set
    // together.
    for (QWidget* item : {header_, static_cast<QWidget*>(nameCard_), static_cast<QWidget*>(coatCard_),
                          static_cast<QWidget*>(details_), static_cast<QWidget*>(collar_)})
        items->addWidget(item);

    connect(&context_.bridge, &StoreBridge::changed, this, &LooksPage::refresh);
    // Runs once directly, so the widgets match the saved state before any change is signalled.
    refresh();
}

LooksPage::~LooksPage() = default;

bool LooksPage::portraitsPending() const {
    return portrait_->waiting() || std::any_of(cellRequests_.begin(), cellRequests_.end(),
                                               [](const auto& request) { return request->pending(); });
}

void LooksPage::buildHeader() {
    header_ = new QWidget;
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    portrait_ = new CatPortrait(std::nullopt, 132);
    row->addWidget(portrait_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    name_ = TextStyle::label({}, Font::title);
    species_ = TextStyle::label({}, Font::subheadline, Tone::secondary);
    back_ = new QPushButton(QStringLiteral("Back to how it turned up"));
    back_->setFont(smallControlFont());
    column->addWidget(name_);
    column->addWidget(species_);
    column->addWidget(back_, 0, Qt::AlignLeft);
    row->addLayout(column);
    row->setAlignment(column, Qt::AlignVCenter);
    row->addStretch(1);
    connect(back_, &QPushButton::clicked, this, &LooksPage::putBack);
}

void LooksPage::buildNameCard() {
    nameCard_ = new Card(QStringLiteral("Name"));
    nameHint_ = TextStyle::label(QStringLiteral("You can name it once it's a regular. It hasn't decided about you yet."),
                                 Font::callout, Tone::secondary);
    nameHint_->setWordWrap(true);
    nameCard_->body()->addWidget(nameHint_);

    nameRow_ = new QWidget;
    auto* row = new QHBoxLayout(nameRow_);
    row->setContentsMargins(0, 0, 0, 0);
    nameField_ = new QLineEdit;
    nameButton_ = new QPushButton;
    // Stays disabled until the field holds text that canName() accepts; the textChanged connection
    // below keeps it in step.
    nameButton_->setEnabled(false);
    row->addWidget(nameField_, 1);
    row->addWidget(nameButton_);
    nameCard_->body()->addWidget(nameRow_);

    connect(nameField_, &QLineEdit::textChanged, this, [this](const QString& text) { nameButton_->setEnabled(canName(text)); });
    connect(nameField_, &QLineEdit::returnPressed, this, &LooksPage::saveName);
    connect(nameButton_, &QPushButton::clicked, this, &LooksPage::saveName);
}

void LooksPage::buildCoatCard() {
    coatCard_ = new Card(QStringLiteral("Coat"));
    grid_ = new AdaptiveGrid(CoatCell::minimumWidth, 10);
    grid_->setRowSpacing(10);
    for (const CatCoats::Named& entry : CatCoats::all()) {
        auto* cell = new CoatCell(entry);
        grid_->addCell(cell);
        // index is the cell's position in both cells_ and cellRequests_, which grow together;
        // showCell() relies on that pairing.
        const std::size_t index = cells_.size();
        cells_.push_back(cell);
        cellRequests_.push_back(
            std::make_unique<PortraitRequest>([this, index](const ImageRef& image) { showCell(index, image); }));
        connect(cell, &CoatCell::clicked, this, [this, cell] { edit(&LooksEdits::chooseCoat, cell->entry()); });
    }
    coatCard_->body()->addWidget(grid_);
}

void LooksPage::buildDetailsCard() {
    details_ = new Card(QStringLiteral("Details"));
    QVBoxLayout* body = details_->body();

    QHBoxLayout* eyeRow = addRow(body, "Eyes");
    for (std::size_t i = 0; i < eyes().size(); ++i) {
        auto* swatch = new Swatch(eyes()[i], QStringLiteral("Eye colour %1").arg(i + 1));
        eyeSwatches_[i] = swatch;
        eyeRow->addWidget(swatch);
        // i is captured by value; eyes() is read again on click and returns the same static table.
        connect(swatch, &Swatch::clicked, this, [this, i] { edit(&LooksEdits::setEye, eyes()[i]); });
    }
    eyeRow->addStretch(1);

    QHBoxLayout* furRow = addRow(body, "Fur");
    fur_ = SliderScale::make();
    fur_->setAccessibleName(QStringLiteral("Fur length"));
    furRow->addWidget(fur_, 1);
    // Every slider step writes the store, including each step of a drag; SliderScale::valueAt()
    // maps the position into furLow..furHigh.
    connect(fur_, &QSlider::valueChanged, this,
            [this](int position) { edit(&LooksEdits::setFur, SliderScale::valueAt(position, furLow, furHigh)); });
    // A drag that changed nothing (a cat without a coat) shows the stored value again.
    connect(fur_, &QSlider::sliderReleased, this, &LooksPage::refresh);

    QHBoxLayout* ageRow = addRow(body, "Age");
    ages_ = new QButtonGroup(this);
    const std::array<QString, 4> ageTitles{QStringLiteral("Kitten"), QStringLiteral("Young"), QStringLiteral("Teen"),
                                           QStringLiteral("Grown")};
    ageRow->addWidget(SegmentedPicker::make(ages_, ageTitles, ageButtons_), 1);
    // Button i stands for allLifeStages[i], so the titles above must follow that list's order.
    for (std::size_t i = 0; i < ageButtons_.size(); ++i) {
        const LifeStage stage = allLifeStages[i];
        connect(ageButtons_[i], &QToolButton::toggled, this, [this, stage](bool checked) {
            // Acting only when checked ignores the toggled(false) that a button sends when it is
            // unchecked.
            if (checked) edit(&LooksEdits::setStage, stage);
        });
    }
}

void LooksPage::buildCollarCard() {
    collar_ = new Card(QStringLiteral("Collar"));
    QVBoxLayout* body = collar_->body();

    QHBoxLayout* colourRow = addRow(body, "Colour");
    const std::vector<RGB>& colours = Collar::colors();
    for (std::size_t i = 0; i < colours.size(); ++i) {
        auto* swatch = new Swatch(colours[i], QStringLiteral("Collar colour %1").arg(i + 1));
        collarSwatches_.push_back(swatch);
        colourRow->addWidget(swatch);
        // refresh() marks a swatch selected only when the collar colour exactly matches this
        // list's entry.
        connect(swatch, &Swatch::clicked, this, [this, i] { edit(&LooksEdits::setCollarColor, Collar::colors()[i]); });
    }
    colourRow->addStretch(1);
    noCollar_ = new QPushButton(QStringLiteral("None"));
    noCollar_->setFont(smallControlFont());
    colourRow->addWidget(noCollar_);
    connect(noCollar_, &QPushButton::clicked, this, [this] { edit(&LooksEdits::removeCollar); });

    QHBoxLayout* charmRow = addRow(body, "Charm");
    charmGroup_ = new QButtonGroup(this);
    std::array<QString, 4> charmTitles;
    for (const Collar::Charm charm : allCases<Collar::Charm>()) {
        // Each title is the charm's raw name with its first letter upper-cased, placed in the slot
        // of the charm's numeric value; charmTitles has four slots.
        QString title = QString::fromUtf8(rawValue(charm).data(), static_cast<qsizetype>(rawValue(charm).size()));
        title[0] = title[0].toUpper();
        charmTitles[static_cast<std::size_t>(charm)] = title;
    }
    charmRow->addWidget(SegmentedPicker::make(charmGroup_, charmTitles, charms_), 1);
    for (const Collar::Charm charm : allCases<Collar::Charm>()) {
        // Button k is the charm whose value is k, the same index that SegmentedPicker::check()
        // gets in refresh().
        connect(charms_[static_cast<std::size_t>(charm)], &QToolButton::toggled, this, [this, charm](bool checked) {
            if (checked) edit(&LooksEdits::setCharm, charm);
        });
    }
}

QToolButton* LooksPage::ageButton(LifeStage stage) const { return ageButtons_[indexOf(stage)]; }

// Each edit is a single mutate() call; unlike putBack() and saveName(), these edits do not call
// save().
void LooksPage::edit(void (*change)(GameState&)) {
    context_.bridge.store().mutate([change](GameState& state) { change(state); });
}

// std::type_identity_t makes Value come from the function pointer alone, so the passed value
// converts to the change's parameter type rather than taking part in deduction.
template <class Value>
void LooksPage::edit(void (*change)(GameState&, Value), std::type_identity_t<Value> value) {
    context_.bridge.store().mutate([change, &value](GameState& state) { change(state, value); });
}

void LooksPage::putBack() {
    GameStore& store = context_.bridge.store();
    // Restores the arrival looks and saves at once; the button shows only while looks are kept,
    // that is, while straySpecies is set.
    store.mutate(&LooksEdits::putBack);
    store.save();
}

void LooksPage::saveName() {
    const QString name = nameFrom(nameField_->text());
    GameStore& store = context_.bridge.store();
    // An empty name after nameFrom() cleans and cuts it, or a missing cat, saves nothing and
    // leaves the field as typed.
    if (name.isEmpty() || !store.state().cat) return;
    const std::string text = name.toStdString();
    store.mutate([&text](GameState& state) { state.cat->name = text; });
    // The journal time is the world's desktop clock cut down to whole microseconds.
    const Date now = std::chrono::floor<std::chrono::microseconds>(context_.world.desktop.now());
    // The name and the journal line are two mutate() calls; the line uses the cleaned name, for
    // example "You started calling it Tom.".
    store.mutate([&text, now](GameState& state) { state.note("You started calling it " + text + ".", now); });
    // Clearing brings back the placeholder, which refresh() sets to the cat's name, and disables
    // the button through textChanged.
    nameField_->clear();
    store.save();
}

void LooksPage::refresh() {
    const GameState& state = context_.bridge.store().state();
    const bool hasCat = state.cat.has_value();
    noCat_->setVisible(!hasCat);
    for (QWidget* item : {header_, static_cast<QWidget*>(nameCard_), static_cast<QWidget*>(coatCard_),
                          static_cast<QWidget*>(details_), static_cast<QWidget*>(collar_)})
        item->setVisible(hasCat);
    if (!hasCat) return;
    const Cat& cat = *state.cat;
    const std::optional<CatCoat>& coat = cat.dna.coat;

    portrait_->setDna(cat.dna);
    const QString name = cat.name ? QString::fromStdString(*cat.name) : QString();
    // An unnamed cat is headed "The stray"; a species id that CatCoats does not find shows "Cat".
    setText(name_, cat.name ? name : QStringLiteral("The stray"));
    const std::optional<CatCoats::Named> entry = CatCoats::byID(cat.dna.speciesID);
    setText(species_, entry ? QString::fromStdString(entry->name) : QStringLiteral("Cat"));
    // Shown only while arrival looks are kept, which starts with the first coat, eye or fur
    // change.
    back_->setVisible(cat.straySpecies.has_value());

    // Naming opens at trust stage regular or later; before that, the hint shows instead of the
    // field and button.
    const bool regular = TrustStages::reached(cat.trust) >= TrustStage::regular;
    nameHint_->setVisible(!regular);
    nameRow_->setVisible(regular);
    const QString placeholder = cat.name ? name : QStringLiteral("It could use a name");
    if (nameField_->placeholderText() != placeholder) nameField_->setPlaceholderText(placeholder);
    setText(nameButton_, cat.name ? QStringLiteral("Rename") : QStringLiteral("Name it"));

    refreshCells(cat);

    for (std::size_t i = 0; i < eyes().size(); ++i) eyeSwatches_[i]->setSelected(coat && coat->eye == eyes()[i]);
    // A drag in progress owns the slider; a length beyond the range shows at its end and
    // stays as stored.
    if (!fur_->isSliderDown()) {
        const QSignalBlocker blocker(fur_);
        // The blocker stops this setValue() from firing valueChanged, which would write the fur
        // back to the store; without a coat, the slider shows length 1.0.
        fur_->setValue(SliderScale::positionOf(coat ? coat->furLength : 1.0, furLow, furHigh));
    }
    SegmentedPicker::check(ages_, ageButtons_, indexOf(cat.stage));

    const std::optional<Collar>& collar = cat.collar;
    for (std::size_t i = 0; i < collarSwatches_.size(); ++i)
        collarSwatches_[i]->setSelected(collar && collar->color == Collar::colors()[i]);
    noCollar_->setEnabled(collar.has_value());
    // Without a collar, the bell shows checked but every charm button is disabled, matching the
    // bell that setCollarColor() gives a cat without a collar.
    SegmentedPicker::check(charmGroup_, charms_, static_cast<std::size_t>(collar ? collar->charm : Collar::Charm::bell));
    for (QToolButton* button : charms_) button->setEnabled(collar.has_value());
}

void LooksPage::refreshCells(const Cat& cat) {
    const std::uint32_t seed = cat.dna.seed;
    std::map<std::string, ImageRef>& kept = keptFor(seed);
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        CoatCell* cell = cells_[i];
        const CatCoats::Named& entry = cell->entry();
        cell->setChosen(entry.id == cat.dna.speciesID);
        // A cell whose portrait already belongs to this seed is left alone; only a new seed or a
        // missing portrait starts work.
        if (cell->portraitSeed() == seed) continue;
        // A portrait kept earlier for this seed is shown at once, without a new request.
        if (const auto found = kept.find(entry.id); found != kept.end()) {
            cell->setPortrait(found->second, seed);
            continue;
        }
        // Shows a cached portrait at once; otherwise the circle stays empty until it comes.
        if (!cellRequests_[i]->pending()) cell->setPortrait(nullptr, seed);
        // While a request is still pending, the cell keeps its current picture until the new
        // answer comes; ask() gets the cat's DNA in this cell's coat.
        cellRequests_[i]->ask(inCoat(cat.dna, entry), CoatCell::pixels);
    }
}

// Reads the seed from the cat saved now, and drops the image when there is no cat. Only a non-null
// image goes into the kept map; a null one still reaches setPortrait() with the seed.
void LooksPage::showCell(std::size_t index, const ImageRef& image) {
    const std::optional<Cat>& cat = context_.bridge.store().state().cat;
    if (!cat) return;
    CoatCell& cell = *cells_[index];
    if (image) keptFor(cat->dna.seed)[cell.entry().id] = image;
    cell.setPortrait(image, cat->dna.seed);
}
