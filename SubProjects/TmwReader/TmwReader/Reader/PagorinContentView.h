#pragma once

#include <QWidget>

// The empty container of the content area: the chapter pages are put in it.
class PagorinContentView : public QWidget
{
    Q_OBJECT

public:
    explicit PagorinContentView(QWidget *parent = nullptr);
    ~PagorinContentView() override;
};
