#pragma once

#include <TmwCore/Platform/Spinner.h>

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class PagorinChapterListTitleView;
class QAbstractScrollArea;

// What a chooser list shows over its empty rows: a spinner while its list loads, else a
// notice (plain text, wrapped, never clipped; empty for none). A list that can make room
// above its rows also shows a notice over listed rows, there. Both follow the list's size.
class PagorinListEmptyState final : public QObject
{
    Q_OBJECT

public:
    // `makeRoom` sets the top margin of the list's viewport (the rows start below it); a
    // list without one shows no notice over its rows.
    explicit PagorinListEmptyState(QAbstractScrollArea *list,
                                   std::function<void(int top)> makeRoom = {});

    // Where a list load shows: over listed rows its spinner takes the place of the title's
    // refresh button; with nothing listed it turns in the table and the refresh button
    // stays, to end a list that trickles and ask again. The notice shows while the list is
    // not loading: in an empty table, or above listed rows.
    void showLoad(PagorinChapterListTitleView &title, bool loading, bool listed,
                  const QString &notice);
    Spinner *loadingIndicator() const { return m_loadingIndicator; }
    QLabel *noticeLabel() const { return m_noticeLabel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QPointer<QAbstractScrollArea> m_list;
    QPointer<QWidget> m_viewport;
    QPointer<Spinner> m_loadingIndicator;
    QPointer<QLabel> m_noticeLabel;
    const std::function<void(int top)> m_makeRoom;
    bool m_overRows = false; // the notice stands above listed rows
    int m_room = 0; // the top margin made for it
};
