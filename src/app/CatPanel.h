#pragma once

#include <QWidget>

class CatHeader;
class QLabel;
class QPushButton;
class QuickActions;
class StoreBridge;
class World;

// The panel under the tray icon: the cat's header, a line while saving fails, the quick actions
// and "Open Mewbarrow". A pop-up: a click elsewhere closes it, and that click is not replayed,
// so the click on the tray icon that closed it does not open it again.
class CatPanel : public QWidget {
    Q_OBJECT
public:
    CatPanel(StoreBridge& bridge, World& world, QWidget* parent = nullptr);

    void refresh();

    CatHeader* header() const { return header_; }
    QLabel* saveErrorLabel() const { return saveError_; }
    QuickActions* quickActions() const { return actions_; }
    QPushButton* openButton() const { return open_; }

    static constexpr int panelWidth = 330;

signals:
    // The panel was closed, by whatever means; it is still alive.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    StoreBridge& bridge_;
    World& world_;
    CatHeader* header_;
    QLabel* saveError_;
    QuickActions* actions_;
    QPushButton* open_;
    bool toldClosed_ = false;
};
