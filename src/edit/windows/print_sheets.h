// Drawing what the editor prints (print_plan.h) on a paged device: a PDF writer, a printer or the
// print preview's. Every text is drawn as plain text with QPainter::drawText in the IPA fonts, which
// a PDF writer embeds.
#pragma once

#include "print_plan.h"

#include <QPageSize>

class QPagedPaintDevice;
class QPainter;

namespace kuru::edit {

QPageSize pageSizeOf(PaperSize paper);

// Sets the device's paper and margins for the request.
void preparePages(QPagedPaintDevice& device, const PrintRequest& request);

// Draws the request on a device made ready by preparePages, through a painter begun on it; the
// number of pages drawn.
int paintRequest(QPainter& painter, QPagedPaintDevice& device, const PrintRequest& request);

// Writes the request as a PDF file; the number of pages, 0 when the file could not be written.
int writePdf(const QString& path, const PrintRequest& request);

} // namespace kuru::edit
