/*
 * Builds the shelf window's widgets once in initView, places them in layoutSubviews from the pure
 * frame computation layoutForSize, and paints the header and footer bands behind them. showList
 * swaps the list's model and reconnects its signals, so the empty label, buttons and per-row cover
 * widgets follow later model changes. User input arrives through lambdas on the field, list and
 * buttons, and through eventFilter for keys, and leaves as the view's signals. The current mode
 * decides whether the secondary button and Delete remove a book or leave the search.
 */
#include <TmwShelf/ShelfView.h>

#include <TmwShelf/ShelfBookDelegate.h>
#include <TmwShelf/ShelfBookListModel.h>
#include <TmwShelf/ShelfCoverView.h>

#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/Platform/Spinner.h>
#include <TmwCore/QxViews/QxChain.h>

#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace {
constexpr qreal kMargin = 20;
constexpr qreal kTitleWidth = 120;
constexpr qreal kSearchMaxWidth = 440;
constexpr qreal kButtonWidth = 170;
constexpr qreal kButtonHeight = 30;
constexpr qreal kFooterHeight = 64;
// Below this width the header drops the title and gives its room to the search field.
constexpr qreal kNarrowWidth = 620;

const QColor kHeaderColor(0xF6, 0xF6, 0xF4);
const QColor kRuleColor(0xE2, 0xE2, 0xDE);

// Takes the label's font, turns bold on and sets it back, keeping its size and family.
QLabel *boldLabel(QWidget *parent, qreal pixelSize, const QColor &color)
{
    QLabel *label = Qx::color(Qx::label(parent, pixelSize), color);
    QFont font = label->font();
    font.setBold(true);
    return Qx::font(label, font);
}
} // namespace

ShelfView::ShelfView(QWidget *parent)
    : QxLayoutView(parent)
{ }

ShelfView::~ShelfView() = default;

ShelfView::Layout ShelfView::layoutForSize(const QSizeF &size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    Layout layout;
    // A 32 by 32 square, 16 from the right edge; e.g. w = 800 puts it at x 752.
    layout.menu = QRectF(w - 16 - 32, 12, 32, 32);
    const bool narrow = w < kNarrowWidth;
    layout.title = narrow ? QRectF() : QRectF(kMargin, 14, kTitleWidth, 28);
    const qreal searchLeft = narrow ? kMargin : layout.title.right() + 16;
    const qreal searchRight = layout.menu.left() - 16 - 24;
    // The field is clamped to 0..440; for w = 800, searchLeft is 156 and searchRight is 712 (752 -
    // 40), so the width is 440.
    const qreal searchWidth = qMax<qreal>(0, qMin(kSearchMaxWidth, searchRight - searchLeft));
    // Centred in the window when there is room for it, else right after the title.
    const qreal searchX = qBound(searchLeft, (w - searchWidth) / 2, searchRight - searchWidth);
    // For w = 800, qBound(156, 180, 272) gives 180, centred in the window; for w = 500 (narrow),
    // searchLeft 20 and width 392 give qBound(20, 54, 20) = 20.
    layout.search = QRectF(searchX, 13, searchWidth, 30);
    layout.spinner = QRectF(layout.search.right() + 8, 20, 16, 16);
    // The heading starts 12 below the header band; for h = 600, listTop is 96 and the list is 440
    // tall.
    layout.heading = QRectF(kMargin, kHeaderHeight + 12, qMax<qreal>(0, w - 2 * kMargin), 22);
    const qreal listTop = layout.heading.bottom() + 6;
    layout.list
        = QRectF(12, listTop, qMax<qreal>(0, w - 24), qMax<qreal>(0, h - listTop - kFooterHeight));
    // Buttons sit centred in the footer band: (64 - 30) / 2 = 17, so y = 553 for h = 600.
    const qreal buttonY = h - kFooterHeight + (kFooterHeight - kButtonHeight) / 2;
    // Two buttons and their 12 gap must fit between the margins; e.g. w = 300 gives (300 - 40 -
    // 12) / 2 = 124 each, instead of 170.
    const qreal buttonWidth = qMin(kButtonWidth, qMax<qreal>(0, (w - 2 * kMargin - 12) / 2));
    layout.primaryButton = QRectF(w - kMargin - buttonWidth, buttonY, buttonWidth, kButtonHeight);
    layout.secondaryButton = QRectF(layout.primaryButton.left() - 12 - buttonWidth, buttonY,
                                    buttonWidth, kButtonHeight);
    return layout;
}

void ShelfView::initView()
{
    // The window is white; paintEvent only adds the header band and rules over it.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    m_titleLabel = boldLabel(this, 20, QColor(0x22, 0x22, 0x22));
    m_titleLabel->setText(qtTrId("ShelfTitle"));

    m_searchField = new QLineEdit(this);
    m_searchField->setPlaceholderText(qtTrId("ShelfSearchPlaceholder"));
    // The filter handles Escape and Down in the field.
    m_searchField->installEventFilter(this);
    // Whitespace alone starts no search.
    connect(m_searchField, &QLineEdit::returnPressed, this, [this] {
        const QString text = m_searchField->text().trimmed();
        if (!text.isEmpty())
            emit searchRequested(text);
    });
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
        updateClearButton();
        // Emptying the field only leaves results mode; in shelf mode nothing is emitted.
        // Programmatic text from setSearchText does not reach here because its signals are
        // blocked.
        if (text.trimmed().isEmpty() && m_mode == Mode::Results)
            emit searchCleared();
    });

    m_spinner = new Spinner(this);

    m_menuButton = new QToolButton(this);
    m_menuButton->setText(QStringLiteral("\u2630"));
    m_menuButton->setToolTip(qtTrId("ShelfMenu"));
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setAutoRaise(true);
    // Clicking the menu button leaves the keyboard focus where it was.
    m_menuButton->setFocusPolicy(Qt::NoFocus);

    m_headingLabel = boldLabel(this, 13, QColor(0x55, 0x55, 0x55));

    m_listView = new QListView(this);
    m_listView->setItemDelegate(new ShelfBookDelegate(m_listView));
    m_listView->setFrameShape(QFrame::NoFrame);
    m_listView->setUniformItemSizes(true);
    m_listView->setMouseTracking(true);
    m_listView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows elide their texts to the list's width: there is nothing to scroll to sideways.
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The filter handles Delete on the list.
    m_listView->installEventFilter(this);
    connect(m_listView, &QListView::activated, this,
            [this](const QModelIndex &index) { emit rowActivated(index.row()); });

    // The empty label is a child of the list's viewport, so its frame below is relative to the
    // list.
    m_emptyLabel
        = Qx::center(Qx::color(Qx::label(m_listView->viewport(), 14), QColor(0x80, 0x80, 0x80)));
    m_emptyLabel->setWordWrap(true);

    m_secondaryButton = new QPushButton(this);
    connect(m_secondaryButton, &QPushButton::clicked, this, [this] {
        // In results mode this button means going back and needs no selected row.
        if (m_mode == Mode::Results) {
            emit searchCleared();
            return;
        }
        if (currentRow() >= 0)
            emit removeRequested(currentRow());
    });
    m_primaryButton = new QPushButton(this);
    m_primaryButton->setDefault(true);
    connect(m_primaryButton, &QPushButton::clicked, this, [this] {
        if (currentRow() >= 0)
            emit rowActivated(currentRow());
    });
    // Starts in shelf mode with no model: the empty label shows and both buttons stay disabled
    // until the controller calls showList.
    showList(Mode::Shelf, nullptr, QString());
}

void ShelfView::layoutSubviews(const QSizeF &size)
{
    const Layout layout = layoutForSize(size);
    // A narrow layout gives the title an empty frame, so the label is hidden instead of squeezed.
    m_titleLabel->setVisible(!layout.title.isEmpty());
    Geometry::setFrame(m_titleLabel, layout.title);
    Geometry::setFrame(m_searchField, layout.search);
    Geometry::setFrame(m_spinner, layout.spinner);
    Geometry::setFrame(m_menuButton, layout.menu);
    Geometry::setFrame(m_headingLabel, layout.heading);
    Geometry::setFrame(m_listView, layout.list);
    Geometry::setFrame(m_secondaryButton, layout.secondaryButton);
    Geometry::setFrame(m_primaryButton, layout.primaryButton);
    Geometry::setFrame(m_emptyLabel,
                       QRectF(24, 24, qMax<qreal>(0, layout.list.width() - 48),
                              qMax<qreal>(0, layout.list.height() - 48)));
}

void ShelfView::showList(Mode mode, QAbstractItemModel *model, const QString &heading)
{
    // Drops every connection from the previous model to this view; m_model is a QPointer, so a
    // model deleted meanwhile reads as null and is skipped.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_mode = mode;
    m_model = model;
    m_listView->setModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &ShelfView::updateEmptyLabel);
        connect(model, &QAbstractItemModel::rowsInserted, this, &ShelfView::updateEmptyLabel);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &ShelfView::updateEmptyLabel);
        connect(model, &QAbstractItemModel::modelReset, this, &ShelfView::updateCovers);
        connect(model, &QAbstractItemModel::rowsInserted, this, &ShelfView::updateCovers);
    }
    // setModel gives the list a new selection model, so currentChanged must be connected again on
    // each call.
    if (m_listView->selectionModel()) {
        connect(m_listView->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &ShelfView::updateButtons);
    }
    m_headingLabel->setText(heading);
    const bool results = mode == Mode::Results;
    m_secondaryButton->setText(results ? qtTrId("ShelfBackToShelf")
                                       : qtTrId("ShelfRemoveFromShelf"));
    m_primaryButton->setText(results ? qtTrId("ShelfAddToShelfAndRead") : qtTrId("ShelfRead"));
    // The order matters: the label and buttons reflect the new model and mode before the covers
    // are added.
    updateEmptyLabel();
    updateButtons();
    updateCovers();
}

void ShelfView::setEmptyText(const QString &text)
{
    m_emptyLabel->setText(text);
}

void ShelfView::setSearching(bool searching)
{
    if (searching)
        m_spinner->startAnimation();
    else
        m_spinner->stopAnimation();
}

void ShelfView::setSearchText(const QString &text)
{
    {
        // The blocker keeps textChanged from firing, so setting the text emits no searchCleared;
        // the clear button is therefore updated by hand.
        const QSignalBlocker blocker(m_searchField);
        m_searchField->setText(text);
    }
    updateClearButton();
}

void ShelfView::updateClearButton()
{
    const bool hasText = !m_searchField->text().isEmpty();
    if (m_searchField->isClearButtonEnabled() != hasText)
        m_searchField->setClearButtonEnabled(hasText);
}

void ShelfView::updateCovers()
{
    if (!m_model)
        return;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        // Rows that already carry a cover view keep it, so calls after an insertion add views only
        // for the new rows.
        if (m_listView->indexWidget(index))
            continue;
        // The view takes ownership of the cover widget, which is created without a parent.
        m_listView->setIndexWidget(
            index,
            new ShelfCoverView(index.data(ShelfBookListModel::IdRole).toString(),
                               index.data(ShelfBookListModel::CoverRole).toString()));
    }
}

int ShelfView::currentRow() const
{
    const QModelIndex index = m_listView->currentIndex();
    return index.isValid() ? index.row() : -1;
}

void ShelfView::selectRow(int row)
{
    // A missing model or an out-of-range row, such as -1 from rowOf for an unknown id, does
    // nothing.
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(row, 0);
    m_listView->setCurrentIndex(index);
    m_listView->scrollTo(index);
}

void ShelfView::updateButtons()
{
    const bool hasRow = currentRow() >= 0;
    m_primaryButton->setEnabled(hasRow);
    m_secondaryButton->setEnabled(m_mode == Mode::Results || hasRow);
}

void ShelfView::updateEmptyLabel()
{
    // Shown when there is no model or the model has no rows.
    m_emptyLabel->setVisible(!m_model || m_model->rowCount() == 0);
    updateButtons();
}

void ShelfView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A grey header band with a one-pixel rule on its last line, and a rule along the top of the
    // footer.
    painter.fillRect(QRectF(0, 0, width(), kHeaderHeight), kHeaderColor);
    painter.fillRect(QRectF(0, kHeaderHeight - 1, width(), 1), kRuleColor);
    painter.fillRect(QRectF(0, height() - kFooterHeight, width(), 1), kRuleColor);
}

bool ShelfView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QxLayoutView::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_searchField && key->key() == Qt::Key_Escape) {
        // Clearing the field fires textChanged first, which in results mode already emits
        // searchCleared; Escape then emits it again, and it does so in shelf mode too.
        m_searchField->clear();
        emit searchCleared();
        return true;
    }
    if (watched == m_searchField && key->key() == Qt::Key_Down && m_model
        && m_model->rowCount() > 0) {
        m_listView->setFocus();
        m_listView->setCurrentIndex(m_model->index(0, 0));
        return true;
    }
    // Delete alone: back from the reader the list has the focus, and a Backspace meant
    // for the search field must not take the book off the shelf.
    const bool remove = key->key() == Qt::Key_Delete;
    // In results mode, or with no row selected, Delete is not consumed.
    if (watched == m_listView && remove && m_mode == Mode::Shelf && currentRow() >= 0) {
        emit removeRequested(currentRow());
        return true;
    }
    return QxLayoutView::eventFilter(watched, event);
}
