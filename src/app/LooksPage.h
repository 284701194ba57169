#pragma once

#include <QString>

#include <array>
#include <memory>
#include <type_traits>
#include <vector>

#include "app/PageContext.h"
#include "app/PageScroll.h"
#include "model/GameState.h"
#include "model/Collar.h"
#include "model/LifeStage.h"
#include "model/RGB.h"
#include "platform/ImageRef.h"

class AdaptiveGrid;
class Card;
class CatPortrait;
class CoatCell;
class PortraitRequest;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;
class Swatch;

// Where the user makes the cat theirs: its name once it is a regular, one of the catalogue's
// coats, its eyes, fur, age and collar, and the looks it turned up with put back. Every edit
// is one change of the store; only naming and putting the looks back save at once.
// The page is shown at once: portraits missing from the cache are drawn without waiting, the
// header's first, and the coat cells' portraits are kept for the process, so a drag of the fur
// slider never draws a cell again.
class LooksPage : public PageScroll {
public:
    // The six eye colours offered, each byte divided by 255 as the coat catalogue does, so a
    // catalogue eye compares equal.
    static const std::array<RGB, 6>& eyes();
    static constexpr double furLow = 0.6;
    static constexpr double furHigh = 2.8;
    // The longest name, in characters as the user sees them.
    static constexpr int nameLength = 20;

    explicit LooksPage(const PageContext& context, QWidget* parent = nullptr);
    ~LooksPage() override;

    // The name a typed text gives: every control character and line or paragraph separator a
    // space, trimmed of white space, cut to its first nameLength graphemes and to the whole
    // graphemes within 128 UTF-16 code units, never inside one; empty for none.
    static QString nameFrom(const QString& typed);
    // Whether the name button is enabled: the text is more than spaces and tabs.
    static bool canName(const QString& typed);
    // Forgets the coat cells' portraits kept for the process.
    static void forgetCellPortraits();

    // Sets every text, mark and control from the store; writes nothing, leaves a slider being
    // dragged and the name field's text alone.
    void refresh();
    // Names the cat from the field, notes it in the journal, empties the field and saves.
    void saveName();

    QLabel* noCatLabel() const { return noCat_; }
    QWidget* header() const { return header_; }
    CatPortrait* portrait() const { return portrait_; }
    QLabel* nameLabel() const { return name_; }
    QLabel* speciesLabel() const { return species_; }
    QPushButton* backButton() const { return back_; }
    Card* nameCard() const { return nameCard_; }
    QLabel* nameHint() const { return nameHint_; }
    QLineEdit* nameField() const { return nameField_; }
    QPushButton* nameButton() const { return nameButton_; }
    Card* coatCard() const { return coatCard_; }
    AdaptiveGrid* coatGrid() const { return grid_; }
    const std::vector<CoatCell*>& cells() const { return cells_; }
    Card* detailsCard() const { return details_; }
    Swatch* eyeSwatch(int i) const { return eyeSwatches_[static_cast<std::size_t>(i)]; }
    QSlider* furSlider() const { return fur_; }
    QToolButton* ageButton(LifeStage stage) const;
    Card* collarCard() const { return collar_; }
    Swatch* collarSwatch(int i) const { return collarSwatches_[static_cast<std::size_t>(i)]; }
    QPushButton* noCollarButton() const { return noCollar_; }
    QToolButton* charmButton(Collar::Charm charm) const { return charms_[static_cast<std::size_t>(charm)]; }
    // Whether a portrait the page asked for is still to come.
    bool portraitsPending() const;

private:
    void buildHeader();
    void buildNameCard();
    void buildCoatCard();
    void buildDetailsCard();
    void buildCollarCard();
    void refreshCells(const Cat& cat);
    void showCell(std::size_t index, const ImageRef& image);
    void edit(void (*change)(GameState&));
    template <class Value>
    void edit(void (*change)(GameState&, Value), std::type_identity_t<Value> value);
    void putBack();

    PageContext context_;
    QLabel* noCat_ = nullptr;
    QWidget* header_ = nullptr;
    CatPortrait* portrait_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* species_ = nullptr;
    QPushButton* back_ = nullptr;
    Card* nameCard_ = nullptr;
    QLabel* nameHint_ = nullptr;
    QWidget* nameRow_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    QPushButton* nameButton_ = nullptr;
    Card* coatCard_ = nullptr;
    AdaptiveGrid* grid_ = nullptr;
    std::vector<CoatCell*> cells_;
    // One request a cell, in the cells' order.
    std::vector<std::unique_ptr<PortraitRequest>> cellRequests_;
    Card* details_ = nullptr;
    std::array<Swatch*, 6> eyeSwatches_{};
    QSlider* fur_ = nullptr;
    QButtonGroup* ages_ = nullptr;
    std::array<QToolButton*, 4> ageButtons_{};
    Card* collar_ = nullptr;
    std::vector<Swatch*> collarSwatches_;
    QPushButton* noCollar_ = nullptr;
    QButtonGroup* charmGroup_ = nullptr;
    std::array<QToolButton*, 4> charms_{};
};
