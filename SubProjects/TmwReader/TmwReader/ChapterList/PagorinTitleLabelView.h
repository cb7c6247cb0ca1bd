#pragma once

#include <TmwCore/QxViews/QxLayoutView.h>

#include <QLabel>
#include <QPointer>
#include <QString>

// The title label both chooser title views are built on: a 25 px label whose width
// follows its text; each subclass styles and places it in its own layout.
class PagorinTitleLabelView : public QxLayoutView
{
    Q_OBJECT

public:
    explicit PagorinTitleLabelView(QWidget *parent = nullptr);
    ~PagorinTitleLabelView() override;

    QLabel *bookTitleField() const { return m_bookTitleField; }
    QString title() const;
    // Fits the label's width to the text, then lays the view out again.
    void setTitle(const QString &title);

protected:
    // Makes the label, empty and without a frame.
    void initView() override;

private:
    QPointer<QLabel> m_bookTitleField;
};
