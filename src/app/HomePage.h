#pragma once

#include <array>

#include "app/PageContext.h"
#include "app/PageScroll.h"

class Card;
class CatHeader;
class QLabel;
class QPushButton;
class QuickActions;

// The first page of the main window: the cat's header and quick actions, then what the user
// can ask of it now, what its stage means and the running totals. Without a cat only the
// header, the quick actions and a line on where it will turn up.
class HomePage : public PageScroll {
public:
    explicit HomePage(const PageContext& context, QWidget* parent = nullptr);

    // Rewrites texts, enabled flags and visibility from the store; writes nothing.
    void refresh();

    CatHeader* header() const { return header_; }
    QuickActions* quickActions() const { return quick_; }
    QLabel* noCatLabel() const { return noCat_; }
    Card* askCard() const { return ask_; }
    Card* stageCard() const { return stage_; }
    Card* soFarCard() const { return soFar_; }
    QPushButton* napButton() const { return nap_; }
    QPushButton* outButton() const { return out_; }
    QPushButton* hideButton() const { return hide_; }
    QLabel* hintLabel() const { return hint_; }
    QLabel* descriptionLabel() const { return description_; }
    // Each total's figure and the word under it.
    QLabel* figureLabel(int i) const { return figures_[i].value; }
    QLabel* figureCaption(int i) const { return figures_[i].caption; }

private:
    struct FigureLabels {
        QLabel* value = nullptr;
        QLabel* caption = nullptr;
    };

    void toggleHiding();

    PageContext context_;
    CatHeader* header_;
    QuickActions* quick_;
    QLabel* noCat_;
    Card* ask_;
    QPushButton* nap_;
    QPushButton* out_;
    QPushButton* hide_;
    QLabel* hint_;
    Card* stage_;
    QLabel* description_;
    Card* soFar_;
    std::array<FigureLabels, 5> figures_;
};
