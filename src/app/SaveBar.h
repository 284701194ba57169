#pragma once

#include <QFrame>

#include <optional>
#include <string>

class QLabel;
class StoreBridge;

// Under the holding bar while the last save failed: the change is still in memory and the next
// save tries again. It goes with the next save that succeeds.
class SaveBar : public QFrame {
public:
    // "Not saved: <reason>. Mewbarrow will try again."
    static QString textFor(const std::string& reason);

    // Made inside its window: it shows and hides itself.
    SaveBar(StoreBridge& bridge, QWidget* parent);

    void refresh();

    QLabel* textLabel() const { return text_; }

private:
    StoreBridge& bridge_;
    QLabel* text_;
};
