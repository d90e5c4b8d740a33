#include "TextsFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QTreeWidget>

namespace testsupport {
namespace {

// The text as drawn: a mnemonic's "&" is not shown, "&&" shows one.
QString shownText(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

QString describe(const QWidget* w, const QString& text, QSize needs, QSize has)
{
    return QStringLiteral("%1 \"%2\": needs %3 x %4, has %5 x %6")
        .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(), text)
        .arg(needs.width())
        .arg(needs.height())
        .arg(has.width())
        .arg(has.height());
}

void checkText(QStringList& misfits, const QWidget* w, const QString& text, const QRect& room)
{
    if (text.isEmpty())
        return;
    const QFontMetrics fm = w->fontMetrics();
    const QSize needs(fm.horizontalAdvance(shownText(text)), fm.height());
    if (needs.width() > room.width() || needs.height() > room.height())
        misfits << describe(w, text, needs, room.size());
}

void checkLabel(QStringList& misfits, const QLabel* label)
{
    if (label->text().isEmpty())
        return;
    QRect room = label->contentsRect();
    const int margin = label->margin();
    room.adjust(margin, margin, -margin, -margin);
    if (label->indent() > 0)
        room.adjust(label->indent(), 0, 0, 0);
    if (label->wordWrap()) {
        // A wrapped text fits when its lines fit the height (no word is wider than the room).
        const QRect needed = label->fontMetrics().boundingRect(room, Qt::TextWordWrap | int(label->alignment()), label->text());
        if (needed.height() > room.height() || needed.width() > room.width())
            misfits << describe(label, label->text(), needed.size(), room.size());
        return;
    }
    checkText(misfits, label, label->text(), room);
}

void checkButton(QStringList& misfits, const QAbstractButton* button)
{
    QRect room;
    if (const auto* box = qobject_cast<const QCheckBox*>(button)) {
        QStyleOptionButton opt;
        opt.initFrom(box);
        opt.text = box->text();
        room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, box);
    } else if (const auto* radio = qobject_cast<const QRadioButton*>(button)) {
        QStyleOptionButton opt;
        opt.initFrom(radio);
        opt.text = radio->text();
        room = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, radio);
    } else if (const auto* push = qobject_cast<const QPushButton*>(button)) {
        QStyleOptionButton opt;
        opt.initFrom(push);
        opt.text = push->text();
        room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, push);
    } else {
        // A tool button draws its text inside its frame.
        const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        room = button->rect().adjusted(frame, frame, -frame, -frame);
    }
    checkText(misfits, button, button->text(), room);
}

void checkGrid(QStringList& misfits, const QTreeWidget* grid)
{
    const int columns = grid->columnCount();
    for (int row = 0; row < grid->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = grid->topLevelItem(row);
        for (int column = 0; column < columns; ++column) {
            const QString text = item->text(column);
            if (text.isEmpty())
                continue;
            // The cell as the view lays it out (whether or not it is scrolled into sight),
            // less the margins the style keeps around an item's text.
            QRect cell = grid->visualItemRect(item);
            cell.setLeft(grid->header()->sectionViewportPosition(column));
            cell.setWidth(grid->columnWidth(column));
            // The last pixel row is left to a line under the row.
            const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
            cell.adjust(margin, 0, -margin, -1);
            const QFontMetrics fm(item->data(column, Qt::FontRole).isValid() ? item->font(column) : grid->font());
            const QSize needs(fm.horizontalAdvance(text), fm.height());
            if (needs.width() > cell.width() || needs.height() > cell.height())
                misfits << QStringLiteral("%1 row %2 column %3 \"%4\": needs %5 x %6, has %7 x %8")
                               .arg(grid->objectName())
                               .arg(row)
                               .arg(column)
                               .arg(text)
                               .arg(needs.width())
                               .arg(needs.height())
                               .arg(cell.width())
                               .arg(cell.height());
        }
    }
}

} // namespace

QStringList textsThatDoNotFit(const QWidget* window)
{
    // Only the window's own controls: a dialog it owns (a file dialog) is a window of its own.
    auto own = [window](const QWidget* w) { return w->window() == window; };
    QStringList misfits;
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (own(label))
            checkLabel(misfits, label);
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (own(button))
            checkButton(misfits, button);
    for (const QTreeWidget* grid : window->findChildren<QTreeWidget*>())
        if (own(grid))
            checkGrid(misfits, grid);
    return misfits;
}

} // namespace testsupport
