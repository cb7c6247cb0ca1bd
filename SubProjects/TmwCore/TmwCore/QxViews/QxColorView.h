#pragma once

#include <QColor>
#include <QWidget>

// A plain view painting the area it is asked to redraw in one colour, filled or as a
// 2-pixel outline of that area. Setting a value does not repaint; call update().
class QxColorView : public QWidget
{
    Q_OBJECT

public:
    static QColor defaultColor() { return {255, 128, 0}; } // orange

    explicit QxColorView(QWidget *parent = nullptr);
    explicit QxColorView(const QColor &color, QWidget *parent = nullptr);
    ~QxColorView() override;

    virtual QColor color() const { return m_color; }
    virtual void setColor(const QColor &color) { m_color = color; }
    virtual bool fill() const { return m_fill; }
    virtual void setFill(bool fill) { m_fill = fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = defaultColor();
    bool m_fill = true;
};
