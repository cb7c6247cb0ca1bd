#pragma once

#include <TmwCore/Platform/Spinner.h>

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

class PagorinChapterListTitleView;
class QAbstractScrollArea;

// What a chooser list shows over its empty rows: a spinner while its list loads, else a
// notice (plain text, wrapped, never clipped; empty for none). Both live in the list's
// viewport and follow its size.
class PagorinListEmptyState final : public QObject
{
    Q_OBJECT

public:
    explicit PagorinListEmptyState(QAbstractScrollArea *list);

    // Where a list load shows: over listed rows its spinner takes the place of the title's
    // refresh button; with nothing listed it turns in the table and the refresh button
    // stays, to end a list that trickles and ask again. The notice shows over an empty
    // list that is not loading.
    void showLoad(PagorinChapterListTitleView &title, bool loading, bool listed,
                  const QString &notice);
    Spinner *loadingIndicator() const { return m_loadingIndicator; }
    QLabel *noticeLabel() const { return m_noticeLabel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QPointer<QWidget> m_viewport;
    QPointer<Spinner> m_loadingIndicator;
    QPointer<QLabel> m_noticeLabel;
};
