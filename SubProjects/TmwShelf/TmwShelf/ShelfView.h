#pragma once

#include <TmwCore/QxViews/QxLayoutView.h>

#include <QPointer>
#include <QRectF>

class QAbstractItemModel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QToolButton;
class Spinner;

// The shelf window's content: a header with the search field, then one list — the
// books on the shelf, or the results of a search — with its two buttons below.
// A plain view: its controller gives it the model and the texts and listens to its
// signals.
class ShelfView final : public QxLayoutView
{
    Q_OBJECT
public:
    enum class Mode { Shelf, Results };

    // Frames of the subviews for a view size, in the view's top-left coordinates.
    struct Layout
    {
        QRectF title;
        QRectF search;
        QRectF spinner;
        QRectF menu;
        QRectF heading;
        QRectF list;
        QRectF secondaryButton;
        QRectF primaryButton;
    };
    static constexpr qreal kHeaderHeight = 56;
    static Layout layoutForSize(const QSizeF &size);

    explicit ShelfView(QWidget *parent = nullptr);
    ~ShelfView() override;

    Mode mode() const { return m_mode; }
    // Switches the list, heading and buttons; the list shows `model`.
    void showList(Mode mode, QAbstractItemModel *model, const QString &heading);
    // The text shown over an empty list.
    void setEmptyText(const QString &text);
    void setSearching(bool searching);
    void setSearchText(const QString &text);

    QLineEdit *searchField() const { return m_searchField; }
    QListView *listView() const { return m_listView; }
    QPushButton *primaryButton() const { return m_primaryButton; }
    QPushButton *secondaryButton() const { return m_secondaryButton; }
    QToolButton *menuButton() const { return m_menuButton; }
    QLabel *headingLabel() const { return m_headingLabel; }
    QLabel *emptyLabel() const { return m_emptyLabel; }
    Spinner *spinner() const { return m_spinner; }
    // The selected row of the list, or -1.
    int currentRow() const;
    // Selects the row (nothing for a row outside the list) and scrolls to it.
    void selectRow(int row);

signals:
    // Return in the search field with some text.
    void searchRequested(const QString &text);
    // Escape in the search field, the field emptied or "Back to Shelf".
    void searchCleared();
    // A row opened: double click, Return, or the primary button.
    void rowActivated(int row);
    // "Remove from Shelf" or Delete on a shelf row.
    void removeRequested(int row);

protected:
    void initView() override;
    void layoutSubviews(const QSizeF &size) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateButtons();
    void updateEmptyLabel();
    // Gives every row without one its cover view.
    void updateCovers();
    // The field's clear button is there only while it holds text.
    void updateClearButton();

    Mode m_mode = Mode::Shelf;
    QPointer<QAbstractItemModel> m_model;
    QLabel *m_titleLabel = nullptr;
    QLineEdit *m_searchField = nullptr;
    Spinner *m_spinner = nullptr;
    QToolButton *m_menuButton = nullptr;
    QLabel *m_headingLabel = nullptr;
    QListView *m_listView = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QPushButton *m_secondaryButton = nullptr;
    QPushButton *m_primaryButton = nullptr;
};
