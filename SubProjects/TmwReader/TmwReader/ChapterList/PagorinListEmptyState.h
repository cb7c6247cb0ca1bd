#pragma once

#include <TmwCore/Platform/Spinner.h>

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractScrollArea;

// What a chooser list shows over its empty rows: a spinner while its list loads, else a
// notice (plain text, wrapped, never clipped; empty for none). Both live in the list's
// viewport and follow its size.
class PagorinListEmptyState final : public QObject
{
    Q_OBJECT

public:
    explicit PagorinListEmptyState(QAbstractScrollArea *list);

    void set(bool loading, const QString &notice);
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
