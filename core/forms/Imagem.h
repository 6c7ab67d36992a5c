#pragma once
// Image helpers.
#include <QColor>
#include <QImage>
#include <QPoint>

// The source turned by `angulo` radians about `centro`, on a new image large enough for
// the turned corners and filled with `fundo` where no source pixel lands.
QImage RotacionaBitmap(const QImage& origem, QPoint centro, const QColor& fundo, double angulo);
