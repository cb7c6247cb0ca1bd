#include <TmwReader/Reader/PagorinContentView.h>

PagorinContentView::PagorinContentView(QWidget *parent)
    : QWidget(parent)
{ }

PagorinContentView::~PagorinContentView() = default;
