#include "tcoollistbox.hpp"

#include <QAccessible>
#include <QClipboard>
#include <QFontInfo>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstdint>
#include <limits>

#include "accessible_factory.hpp"
#include "font_pixels.hpp"
#include "components/list_keys.hpp"
#include "line_text.hpp"
#include "components/readable_text.hpp"
#include "components/screen_reader_text.hpp"

namespace widgets {

namespace {
constexpr int kRowsPerNotch = 3;
constexpr int kNotch = 120;  // QWheelEvent angle units in one wheel notch
using components::kWholeLineBytes;

components::Rgb rgbOf(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return {std::uint8_t(rgb.red()), std::uint8_t(rgb.green()), std::uint8_t(rgb.blue())};
}

// The theme's text colour where it reads on `background`, else black or white.
QColor readableOn(const QColor& text, const QColor& background) {
    const components::Rgb chosen = components::readableOn(rgbOf(text), rgbOf(background));
    return chosen == rgbOf(text) ? text : QColor(chosen.red, chosen.green, chosen.blue);
}
}  // namespace

TCoolListBox::TCoolListBox(QWidget* parent) : QAbstractScrollArea(parent) {
    installAccessibleFactory<TCoolListBox, &TCoolListBox::accessibleOf>();
    selColor_ = palette().color(QPalette::Highlight);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers every pixel of the viewport.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The style draws the frame one device pixel wide; at a scale factor
    // above 1 the rest of the frame would let what lies beneath show through.
    setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
    // Whole rows are what the frame and the horizontal bar leave, so the
    // bar coming or going cuts the list again. The scroll area shows and
    // hides the bar's container, not the bar.
    horizontalScrollBar()->parentWidget()->installEventFilter(this);
}

void TCoolListBox::setItemHeight(int pixels) {
    pixels = std::max(1, pixels);
    if (pixels == itemHeight_) return;
    itemHeight_ = pixels;
    rangeStale_ = true;
    if (align_ == alClient) fitToParent();
    else applyIntegralHeight();
    viewport()->update();
}

void TCoolListBox::setColor(const QColor& background) {
    color_ = background;
    viewport()->update();
}

void TCoolListBox::setSelColor(const QColor& background) {
    selColor_ = background;
    viewport()->update();
}

void TCoolListBox::setIntegralHeight(bool on) {
    integralHeight_ = on;
    if (align_ == alClient) fitToParent();  // also gives back the strip when turned off
    else applyIntegralHeight();
}

void TCoolListBox::setItemIndex(int index) {
    if (index < -1 || index >= rowCount()) index = -1;
    if (index >= 0) {
        currentRow_ = index;
        scrollIntoView(index);
    }
    viewport()->update();
    if (index == itemIndex_) return;
    const int previous = itemIndex_;
    itemIndex_ = index;
    // A row that went with the lines is covered by the lines' reset.
    if (previous >= 0 && previous < rowCount()) notifyAccessibleRowChange(previous, false);
    if (index >= 0) notifyAccessibleRowChange(index, true);
    emit itemIndexChanged(index);
}

int TCoolListBox::currentRow() const noexcept {
    if (currentRow_ >= 0 && currentRow_ < rowCount()) return currentRow_;
    return rowCount() > 0 ? 0 : -1;
}

QString TCoolListBox::rowText(int row, std::size_t maxBytes) const {
    if (row < 0 || row >= rowCount()) return {};
    const std::string_view line = items_.at(std::size_t(row));
    if (line.size() <= maxBytes) return items_.displayText(std::size_t(row));
    const LineDecoding decoding = longLine(std::size_t(row)).decoding();
    const auto end = [decoding](std::string_view bytes, std::size_t from, std::size_t most) {
        return pieceEnd(bytes, from, most, decoding);
    };
    const components::ShownBytes shown = components::bytesShown(line, maxBytes, end);
    return displayPiece(shown.bytes, decoding) + QChar(components::kEllipsis);
}

QColor TCoolListBox::textColor() const { return readableOn(palette().color(QPalette::WindowText), color_); }

QColor TCoolListBox::selectedTextColor() const {
    return readableOn(palette().color(QPalette::HighlightedText), selColor_);
}

QAccessibleInterface* TCoolListBox::accessibleOf(TCoolListBox* list) { return new AccessibleList(list, *list); }

void TCoolListBox::notifyAccessibleRowChange(int row, bool selected) {
    // Qt drops these at once when no assistive technology listens.
    if (selected && hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(row);
        QAccessible::updateAccessibility(&focus);
    }
    QAccessibleEvent selection(this, selected ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
    selection.setChild(row);
    QAccessible::updateAccessibility(&selection);
}

void TCoolListBox::notifyAccessibleRowsReset() {
    // The lines were replaced: rows handed out before are void.
    QAccessibleTableModelChangeEvent reset(this, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&reset);
}

void TCoolListBox::setAlign(Align align) {
    align_ = align;
    watchParent();
    if (align_ != alClient) return;
    fitToParent();
    raise();
}

int TCoolListBox::fontPixelHeight() const { return fontPixelHeightOf(this); }

void TCoolListBox::setFontPixelHeight(int pixels) { setFontPixelHeightOf(this, pixels); }

int TCoolListBox::topIndex() const { return verticalScrollBar()->value(); }

int TCoolListBox::itemAt(QPoint viewportPos) const {
    if (!viewport()->rect().contains(viewportPos)) return -1;
    const long long row = topIndex() + viewportPos.y() / itemHeight_;
    return row < rowCount() ? int(row) : -1;
}

QRect TCoolListBox::itemRect(int row) const {
    return {0, (row - topIndex()) * itemHeight_, viewport()->width(), itemHeight_};
}

bool TCoolListBox::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) {
        watchParent();
        if (align_ == alClient) fitToParent();
    }
    // Whoever sized the box, it keeps to whole rows. This runs before the
    // scroll area lays out its viewport, so the viewport gets the final size.
    // The height computed is its own fixed point: one extra resize at most.
    if (event->type() == QEvent::Resize) noteRoomGiven();
    if (event->type() == QEvent::Resize && integralHeight_) {
        const int wanted = integralHeightFor(roomHeight_);
        if (wanted != height()) {
            cutHeight_ = wanted;
            resize(width(), wanted);
            // On screen that resize has been handled in full already; a
            // hidden box only records it, so this event still lays it out.
            if (isVisible()) return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

bool TCoolListBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedParent_ && event->type() == QEvent::Resize && align_ == alClient) fitToParent();
    const bool barToggled = event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent;
    if (watched == horizontalScrollBar()->parentWidget() && barToggled && integralHeight_) {
        // Not inside the scroll area's own layout, which is what toggled it.
        QMetaObject::invokeMethod(this, &TCoolListBox::cutFromTheRoomGiven, Qt::QueuedConnection);
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void TCoolListBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // Every width measured so far was in the old font.
        advances_.reset();
        longLines_.clear();
        longestMeasured_ = false;
        widestText_ = 0;
        rangeStale_ = true;
        viewport()->update();
    }
    if (event->type() == QEvent::PaletteChange) viewport()->update();
    QAbstractScrollArea::changeEvent(event);
}

void TCoolListBox::showEvent(QShowEvent* event) {
    rangeStale_ = true;
    updatePending_ = false;
    QAbstractScrollArea::showEvent(event);
}

void TCoolListBox::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    rangeStale_ = true;
}

void TCoolListBox::paintEvent(QPaintEvent* event) {
    updatePending_ = false;
    ensureScrollRange();

    QPainter painter(viewport());
    const QRect dirty = event->rect();
    const int viewWidth = viewport()->width();
    painter.fillRect(dirty, color_);

    const int count = rowCount();
    const int top = topIndex();
    const int firstRow = top + std::max(0, dirty.top()) / itemHeight_;
    const int endRow = int(std::min<long long>(count, top + (long long)(dirty.bottom()) / itemHeight_ + 1));
    auto rowTop = [&](int row) { return (row - top) * itemHeight_; };

    if (itemIndex_ >= firstRow && itemIndex_ < endRow)
        painter.fillRect(QRect(0, rowTop(itemIndex_), viewWidth, itemHeight_), selColor_);

    const int textLeft = kTextLeft - horizontalScrollBar()->value();
    // A glyph that overhangs to the left must not reach into the empty column.
    painter.setClipRect(QRect(textLeft, dirty.top(), std::max(0, dirty.right() + 1 - textLeft), dirty.height()));
    bool widened = false;
    for (int row = firstRow; row < endRow; ++row) paintRow(painter, row, rowTop(row), textLeft, widened);
    painter.setClipping(false);

    const int focused = currentRow();
    if (hasFocus() && focused >= firstRow && focused < endRow) {
        // Alternate pixels, as the system draws keyboard focus on a list row.
        QPen dotted(focused == itemIndex_ ? selectedTextColor() : textColor());
        dotted.setCosmetic(true);
        dotted.setDashPattern({1.0, 1.0});
        painter.setPen(dotted);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(0, rowTop(focused), viewWidth, itemHeight_).adjusted(0, 0, -1, -1));
    }

    // Changing a scroll bar while painting would relayout mid-paint.
    if (widened) QMetaObject::invokeMethod(this, [this] { updateHorizontalRange(); }, Qt::QueuedConnection);
}

void TCoolListBox::paintRow(QPainter& painter, int row, int y, double textLeft, bool& widened) {
    const QFontMetrics metrics = fontMetrics();
    const int baseline = y + (itemHeight_ - metrics.height()) / 2 + metrics.ascent();
    painter.setPen(row == itemIndex_ ? selectedTextColor() : textColor());
    const std::string_view line = items_.at(std::size_t(row));
    double width = 0;
    if (line.size() <= kWholeLineBytes) {
        const QString text = items_.displayText(std::size_t(row));
        painter.drawText(QPointF(textLeft, baseline), text);
        width = metrics.horizontalAdvance(text);
    } else {
        // Only the piece in view is shaped and drawn.
        LongLine& whole = longLine(std::size_t(row));
        const double scrolled = kTextLeft - textLeft;
        const LongLine::Piece piece = whole.pieceCovering(scrolled, scrolled + viewport()->width(), advances());
        painter.drawText(QPointF(textLeft + piece.x, baseline), piece.text);
        width = whole.width(advances());
    }
    if (width > widestText_) {
        widestText_ = width;
        widened = true;
    }
}

LongLine& TCoolListBox::longLine(std::size_t row) const {
    return longLines_.of(items_.at(row), items_.lines().encoding());
}

GlyphAdvances& TCoolListBox::advances() const {
    if (!advances_) advances_.emplace(font());
    return *advances_;
}

void TCoolListBox::forgetMeasurements() {
    longLines_.clear();
    longestMeasured_ = false;
    widestText_ = 0;
}

void TCoolListBox::copySelectedRow() const {
    if (itemIndex_ < 0) return;
    QGuiApplication::clipboard()->setText(items_.displayText(std::size_t(itemIndex_)));
}

void TCoolListBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copySelectedRow();
        event->accept();
        return;
    }
    components::ListKey key;
    switch (event->key()) {
    case Qt::Key_Up: key = components::ListKey::Up; break;
    case Qt::Key_Down: key = components::ListKey::Down; break;
    case Qt::Key_PageUp: key = components::ListKey::PageUp; break;
    case Qt::Key_PageDown: key = components::ListKey::PageDown; break;
    case Qt::Key_Home: key = components::ListKey::Home; break;
    case Qt::Key_End: key = components::ListKey::End; break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
    const int to = components::rowAfterKey(key, currentRow_, rowCount(), wholeRowsInView());
    if (to >= 0) setItemIndex(to);
}

void TCoolListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    const int row = itemAt(event->position().toPoint());
    if (row >= 0) setItemIndex(row);
    event->accept();
}

void TCoolListBox::mouseMoveEvent(QMouseEvent* event) {
    // Dragging with the button held moves the selection along, as in any list.
    if (!(event->buttons() & Qt::LeftButton)) return QAbstractScrollArea::mouseMoveEvent(event);
    const int row = itemAt(event->position().toPoint());
    if (row >= 0) setItemIndex(row);
    event->accept();
}

void TCoolListBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
    event->accept();  // the press selected already
}

void TCoolListBox::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0) return QAbstractScrollArea::wheelEvent(event);
    ensureScrollRange();
    // Fine-grained wheels send fractions of a notch; they add up.
    wheelRemainder_ += delta;
    const int notches = wheelRemainder_ / kNotch;
    wheelRemainder_ -= notches * kNotch;
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(int(std::clamp<long long>(bar->value() - (long long)notches * kRowsPerNotch, bar->minimum(), bar->maximum())));
    event->accept();
}

void TCoolListBox::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    // The row a screen reader should speak, not just "list".
    if (currentRow() >= 0) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(currentRow());
        QAccessible::updateAccessibility(&focus);
    }
}

void TCoolListBox::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TCoolListBox::linesChanged() {
    // Called once per added line, millions of times in a run: note and defer.
    // Anything but one appended line may have put other bytes where known ones were.
    if (longest_.noteChange(items_.count())) {
        longLines_.clear();
        notifyAccessibleRowsReset();
    }
    rangeStale_ = true;
    if (currentRow_ >= rowCount()) currentRow_ = -1;
    if (itemIndex_ >= rowCount()) setItemIndex(-1);
    if (isVisible() && !updatePending_) {
        updatePending_ = true;
        viewport()->update();
    }
}

void TCoolListBox::ensureScrollRange() {
    // Lines appended straight to items().lines() send no note; the count tells.
    const std::size_t count = items_.count();
    if (!rangeStale_ && count == rangeCount_) return;
    rangeStale_ = false;
    rangeCount_ = count;
    findLongestLine();
    const int page = wholeRowsInView();
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, rowCount() - page));
    bar->setPageStep(page);
    updateHorizontalRange();
}

void TCoolListBox::findLongestLine() {
    // Lines are mostly appended, so only the new ones are read.
    switch (longest_.scan(items_.lines())) {
    case components::LongestLine::Scan::Restarted: forgetMeasurements(); break;
    case components::LongestLine::Scan::Longer: longestMeasured_ = false; break;
    case components::LongestLine::Scan::Unchanged: break;
    }
    if (!longestMeasured_ && longest_.found()) {
        // The longest line by bytes is measured once; a very long one by the
        // characters' advances, without laying it out.
        const double width = longest_.line().size() <= kWholeLineBytes
                                 ? fontMetrics().horizontalAdvance(items_.displayText(longest_.row()))
                                 : longLine(longest_.row()).width(advances());
        widestText_ = std::max(widestText_, width);
        longestMeasured_ = true;
    }
}

void TCoolListBox::updateHorizontalRange() {
    QScrollBar* bar = horizontalScrollBar();
    const int view = viewport()->width();
    bar->setRange(0, int(std::max<std::int64_t>(0, components::scrollableWidth(widestText_) - view)));
    bar->setPageStep(std::max(1, view));
    bar->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
}

int TCoolListBox::rowCount() const noexcept {
    return int(std::min<std::size_t>(items_.count(), std::numeric_limits<int>::max()));
}

int TCoolListBox::wholeRowsInView() const { return std::max(1, viewport()->height() / itemHeight_); }

void TCoolListBox::scrollIntoView(int row) {
    ensureScrollRange();
    QScrollBar* bar = verticalScrollBar();
    const int rows = wholeRowsInView();
    if (row < bar->value()) bar->setValue(row);
    else if (row >= bar->value() + rows) bar->setValue(row - rows + 1);
}

int TCoolListBox::integralHeightFor(int available) const {
    const QScrollBar* bar = horizontalScrollBar();
    const int around = 2 * frameWidth() + (bar->isVisibleTo(this) ? bar->sizeHint().height() : 0);
    return around + std::max(0, (available - around) / itemHeight_) * itemHeight_;
}

void TCoolListBox::applyIntegralHeight() {
    if (!integralHeight_) return;
    noteRoomGiven();
    cutHeight_ = integralHeightFor(roomHeight_);
    resize(width(), cutHeight_);
}

// Any height but the one whole rows last made was given from outside.
void TCoolListBox::noteRoomGiven() {
    if (height() != cutHeight_) roomHeight_ = height();
}

void TCoolListBox::cutFromTheRoomGiven() {
    // Cutting the height already cut would lose a row each time the bar came.
    if (align_ == alClient) {
        fitToParent();
    } else {
        applyIntegralHeight();
    }
}

void TCoolListBox::watchParent() {
    QWidget* wanted = align_ == alClient ? parentWidget() : nullptr;
    if (watchedParent_ == wanted) return;
    if (watchedParent_) watchedParent_->removeEventFilter(this);
    watchedParent_ = wanted;
    if (wanted) wanted->installEventFilter(this);
}

void TCoolListBox::fitToParent() {
    QWidget* parent = parentWidget();
    if (!parent) return;
    QRect area = parent->contentsRect();
    roomHeight_ = area.height();
    if (integralHeight_) area.setHeight(integralHeightFor(roomHeight_));
    cutHeight_ = area.height();
    setGeometry(area);
}

}  // namespace widgets
