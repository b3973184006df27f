// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Renders the photograph of the game table that the photo window shows: the felt with the
// betting areas of the game printed on it, seen from the dealer's side at a slight angle, with
// three dice and a few chip stacks on it. Run once; its output is kept in the repository.
//
//   make_table_photo [output.jpg]
//
// The picture is drawn at twice its size and scaled down, which smooths every edge the way a
// camera would. A fixed seed keeps the felt grain, and so the file, the same from run to run.

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <numbers>
#include <random>
#include <tuple>
#include <vector>

namespace {

constexpr int kPhotoWidth = 512;
constexpr int kPhotoHeight = 384;
constexpr int kScale = 2;  // drawn at twice the size, then scaled down

// The flat table, before the camera angle is applied.
constexpr int kTableWidth = 1600;
constexpr int kTableHeight = 1000;
constexpr double kRail = 70;  // the padded leather rail
constexpr double kTrim = 14;  // the wooden strip between rail and felt

const QColor kPrint(236, 226, 188);  // the cream ink printed on the felt
const QColor kGold(214, 172, 74);
const QColor kFeltGreen(14, 104, 58);
const QColor kGreenArea(8, 70, 38);
const QColor kBlackArea(22, 22, 24);
const QColor kWhiteArea(232, 228, 214);
const QColor kOutRed(128, 22, 26);

// The 14 Black pair sets (pair value, odd die); of the rest, 6-6-1 and 1-1-6 are White and the
// other 14 are Green.
constexpr std::array<std::array<int, 2>, 14> kBlackPairs = {{{1, 2},
                                                             {1, 4},
                                                             {2, 3},
                                                             {2, 5},
                                                             {3, 1},
                                                             {3, 4},
                                                             {3, 6},
                                                             {4, 2},
                                                             {4, 5},
                                                             {5, 1},
                                                             {5, 3},
                                                             {5, 6},
                                                             {6, 2},
                                                             {6, 4}}};

bool IsBlackPair(int pair, int odd) {
  return std::any_of(kBlackPairs.begin(), kBlackPairs.end(),
                     [&](const std::array<int, 2>& s) { return s[0] == pair && s[1] == odd; });
}

QFont Font(const char* family, double pixels, int weight = QFont::Normal, double spacing = 0) {
  QFont f(family);
  f.setPixelSize(static_cast<int>(std::lround(pixels)));
  f.setWeight(static_cast<QFont::Weight>(weight));
  f.setStyleStrategy(QFont::PreferAntialias);
  if (spacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  return f;
}

void Text(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
          const QColor& color, int flags = Qt::AlignCenter) {
  p.setFont(font);
  p.setPen(color);
  p.drawText(box, flags, text);
}

// Pip centres of a die face, on a unit square.
std::vector<QPointF> Pips(int value) {
  const double a = 0.25, m = 0.5, b = 0.75;
  switch (value) {
    case 1:
      return {{m, m}};
    case 2:
      return {{a, a}, {b, b}};
    case 3:
      return {{a, a}, {m, m}, {b, b}};
    case 4:
      return {{a, a}, {b, a}, {a, b}, {b, b}};
    case 5:
      return {{a, a}, {b, a}, {m, m}, {a, b}, {b, b}};
    default:
      return {{a, a}, {b, a}, {a, m}, {b, m}, {a, b}, {b, b}};
  }
}

// A die face printed on the felt: an outlined square with its pips.
void PrintedDie(QPainter& p, const QRectF& r, int value, const QColor& ink) {
  p.setPen(QPen(ink, r.width() * 0.06));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(r, r.width() * 0.16, r.width() * 0.16);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  const double pip = r.width() * 0.085;
  for (const QPointF& c : Pips(value)) {
    p.drawEllipse(QPointF(r.left() + c.x() * r.width(), r.top() + c.y() * r.height()), pip, pip);
  }
}

// A row of printed dice centred on `centre`.
void PrintedDice(QPainter& p, QPointF centre, double size, std::initializer_list<int> values,
                 const QColor& ink) {
  const double gap = size * 0.22;
  const double total = static_cast<double>(values.size()) * (size + gap) - gap;
  double x = centre.x() - total / 2;
  for (int v : values) {
    PrintedDie(p, QRectF(x, centre.y() - size / 2, size, size), v, ink);
    x += size + gap;
  }
}

// A betting area: a printed frame, optionally filled with its own colour.
void Area(QPainter& p, const QRectF& r, const QColor& fill, double radius = 14) {
  p.setPen(QPen(kPrint, 4));
  p.setBrush(fill.alpha() == 0 ? QBrush(Qt::NoBrush) : QBrush(fill));
  p.drawRoundedRect(r, radius, radius);
}

// The felt with the game's betting areas, flat, as the printer laid it out.
QImage FlatTable(std::mt19937& rng) {
  QImage img(kTableWidth, kTableHeight, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

  const QRectF outer(0, 0, kTableWidth, kTableHeight);
  // Leather rail, lit from above: lighter towards the far side.
  QLinearGradient leather(0, 0, 0, kTableHeight);
  leather.setColorAt(0, QColor(78, 44, 30));
  leather.setColorAt(0.5, QColor(52, 28, 18));
  leather.setColorAt(1, QColor(34, 18, 11));
  p.setPen(Qt::NoPen);
  p.setBrush(leather);
  p.drawRoundedRect(outer, 130, 130);
  // The padded roll catches the light along its crest.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 220, 180, 46), 10));
  p.drawRoundedRect(outer.adjusted(kRail * 0.45, kRail * 0.45, -kRail * 0.45, -kRail * 0.45), 100,
                    100);
  // Wooden trim.
  const QRectF trim = outer.adjusted(kRail, kRail, -kRail, -kRail);
  QLinearGradient wood(0, 0, kTableWidth, kTableHeight);
  wood.setColorAt(0, QColor(168, 112, 56));
  wood.setColorAt(0.5, QColor(128, 80, 38));
  wood.setColorAt(1, QColor(150, 96, 46));
  p.setPen(Qt::NoPen);
  p.setBrush(wood);
  p.drawRoundedRect(trim, 72, 72);

  // Felt with an even grain.
  const QRectF felt = trim.adjusted(kTrim, kTrim, -kTrim, -kTrim);
  QRadialGradient lamp(felt.center(), felt.width() * 0.62);
  lamp.setColorAt(0, kFeltGreen.lighter(118));
  lamp.setColorAt(1, kFeltGreen.darker(135));
  p.setBrush(lamp);
  p.drawRoundedRect(felt, 60, 60);
  {
    QPainterPath clip;
    clip.addRoundedRect(felt, 60, 60);
    p.save();
    p.setClipPath(clip);
    std::uniform_real_distribution<double> x(felt.left(), felt.right());
    std::uniform_real_distribution<double> y(felt.top(), felt.bottom());
    std::uniform_int_distribution<int> light(0, 1);
    for (int i = 0; i < 60000; ++i) {
      p.setPen(light(rng) ? QColor(255, 255, 255, 10) : QColor(0, 0, 0, 14));
      const QPointF a(x(rng), y(rng));
      p.drawLine(a, a + QPointF(3, 1));
    }
    p.restore();
  }

  const QFont title = Font("DejaVu Sans", 38, QFont::Bold, 3);
  const QFont pays = Font("DejaVu Sans", 24, QFont::DemiBold, 1.5);
  const QFont small = Font("DejaVu Sans", 19, QFont::Bold);

  // Far side: the Outs, where every bet on the table is lost.
  const double left = 130, right = kTableWidth - 130, top = 128;
  const QRectF outs(left, top, right - left, 168);
  Area(p, outs, QColor(kOutRed.red(), kOutRed.green(), kOutRed.blue(), 110), 18);
  const double third = outs.width() / 3;
  p.setPen(QPen(kPrint, 3));
  p.drawLine(QPointF(outs.left() + third, outs.top() + 14),
             QPointF(outs.left() + third, outs.bottom() - 14));
  p.drawLine(QPointF(outs.left() + 2 * third, outs.top() + 14),
             QPointF(outs.left() + 2 * third, outs.bottom() - 14));
  const QRectF seven(outs.left(), outs.top(), third, outs.height());
  Text(p, seven.adjusted(0, 14, 0, -96), "SEVEN-OUTS", title, kPrint);
  PrintedDice(p, QPointF(seven.center().x(), seven.top() + 108), 46, {1, 6}, kPrint);
  Text(p, seven.adjusted(0, 136, 0, -6), "ONE AND SIX, NO PAIR", small, kPrint);
  const QRectF all(outs.left() + third, outs.top(), third, outs.height());
  Text(p, all.adjusted(0, 18, 0, -80), "OUTS", Font("DejaVu Serif", 60, QFont::Bold, 8), kGold);
  Text(p, all.adjusted(0, 100, 0, -20), "ALL BETS LOSE", pays, kPrint);
  const QRectF tripple_outs(outs.left() + 2 * third, outs.top(), third, outs.height());
  Text(p, tripple_outs.adjusted(0, 14, 0, -96), "TRIPPLE-OUTS", title, kPrint);
  PrintedDice(p, QPointF(tripple_outs.center().x() - 96, tripple_outs.top() + 108), 40, {1, 1, 1},
              kPrint);
  PrintedDice(p, QPointF(tripple_outs.center().x() + 96, tripple_outs.top() + 108), 40, {6, 6, 6},
              kPrint);

  // Left: the Pairs board, pair value down the side and odd die along the top. Its diagonal
  // holds the three-of-a-kind throws: Tripples in gold, 1-1-1 and 6-6-6 as Outs in red.
  const double cell = 68;
  const QPointF grid(left + 52, top + 168 + 86);
  const QRectF board(left, top + 168 + 22, 52 + 6 * cell + 14, 6 * cell + 64 + 14 + 6);
  Area(p, board, QColor(0, 0, 0, 0), 18);
  Text(p, QRectF(grid.x(), board.top() + 6, 6 * cell, 56), "PAIRS   8 TO 1", title, kPrint);
  for (int i = 0; i < 6; ++i) {
    PrintedDie(p, QRectF(left + 11, grid.y() + i * cell + cell / 2 - 15, 30, 30), i + 1, kPrint);
  }
  const QFont cell_font = Font("DejaVu Sans Condensed", 20, QFont::Bold);
  for (int pair = 1; pair <= 6; ++pair) {
    for (int odd = 1; odd <= 6; ++odd) {
      const QRectF r(grid.x() + (odd - 1) * cell, grid.y() + (pair - 1) * cell, cell, cell);
      QColor fill, ink = kPrint;
      QString label = QString("%1-%1-%2").arg(pair).arg(odd);
      if (pair == odd) {
        fill = (pair == 1 || pair == 6) ? kOutRed : QColor(150, 112, 36);
        label = QString("%1-%1-%1").arg(pair);
      } else if ((pair == 6 && odd == 1) || (pair == 1 && odd == 6)) {
        fill = kWhiteArea;
        ink = QColor(30, 30, 30);
      } else {
        fill = IsBlackPair(pair, odd) ? kBlackArea : kGreenArea;
      }
      p.setPen(QPen(kPrint, 2.5));
      p.setBrush(fill);
      p.drawRect(r);
      Text(p, r, label, cell_font, ink);
    }
  }

  // Right: Tripples, the Green and Black split of the Pairs, and the Singles.
  const double rx = board.right() + 34;
  const QRectF tripples(rx, board.top(), right - rx, 150);
  Area(p, tripples, QColor(150, 112, 36, 70), 18);
  Text(p, tripples.adjusted(0, 8, 0, -100), "TRIPPLES   20 TO 1", title, kGold);
  for (int t = 2; t <= 5; ++t) {
    const double w = tripples.width() / 4;
    const QRectF slot(tripples.left() + (t - 2) * w + 12, tripples.top() + 62, w - 24, 74);
    p.setPen(QPen(kGold, 3));
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(slot, 10, 10);
    PrintedDice(p, slot.center(), 34, {t, t, t}, kPrint);
  }

  const double half = (tripples.width() - 24) / 2;
  const QRectF green(rx, tripples.bottom() + 22, half, 108);
  const QRectF black(rx + half + 24, tripples.bottom() + 22, half, 108);
  Area(p, green, kGreenArea, 16);
  Area(p, black, kBlackArea, 16);
  Text(p, green.adjusted(0, 6, 0, -44), "GREEN", title, kPrint);
  Text(p, green.adjusted(0, 62, 0, -8), "PAYS 4 TO 1", pays, kPrint);
  Text(p, black.adjusted(0, 6, 0, -44), "BLACK", title, kPrint);
  Text(p, black.adjusted(0, 62, 0, -8), "PAYS 4 TO 1", pays, kPrint);

  const QRectF singles(rx, green.bottom() + 22, right - rx, board.bottom() - green.bottom() - 22);
  Area(p, singles, QColor(0, 0, 0, 0), 18);
  Text(p, singles.adjusted(0, 8, 0, -singles.height() + 56), "SINGLES   1 TO 1", title, kPrint);
  const QRectF one_two_three(singles.left() + 20, singles.top() + 70, half - 20,
                             singles.height() - 90);
  const QRectF four_five_six(singles.left() + half + 24, singles.top() + 70, half - 20,
                             singles.height() - 90);
  for (const auto& [box, dice, odds] :
       {std::tuple{one_two_three, std::array<int, 3>{1, 2, 3}, "PAYS 2 TO 1"},
        std::tuple{four_five_six, std::array<int, 3>{4, 5, 6}, "PAYS 3 TO 1"}}) {
    p.setPen(QPen(kPrint, 3));
    p.setBrush(QColor(255, 255, 255, 18));
    p.drawRoundedRect(box, 12, 12);
    PrintedDice(p, QPointF(box.center().x(), box.top() + 40), 40, {dice[0], dice[1], dice[2]},
                kPrint);
    Text(p, box.adjusted(0, 66, 0, -4), odds, pays, kGold);
  }

  // The casino's name stamped in gold into the near rail.
  Text(p, QRectF(0, kTableHeight - kRail + 4, kTableWidth, kRail - 10), "KESTRELWOOD  CASINO",
       Font("DejaVu Serif", 34, QFont::Bold, 10), QColor(196, 156, 72, 200));
  return img;
}

// One die lying on the table: a cube seen from above and a little from the near side.
void Die(QPainter& p, QPointF centre, double size, double angle_degrees, int top_value,
         int front_value) {
  p.save();
  p.translate(centre);
  // Shadow on the felt.
  QRadialGradient shade(QPointF(size * 0.18, size * 0.32), size * 0.9);
  shade.setColorAt(0, QColor(0, 0, 0, 120));
  shade.setColorAt(1, QColor(0, 0, 0, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(shade);
  p.drawEllipse(QPointF(size * 0.18, size * 0.32), size * 0.95, size * 0.75);

  p.rotate(angle_degrees);
  const double h = size / 2;
  const double depth = size * 0.34;  // how much of the near face the camera sees
  const double r = size * 0.16;
  // Near face.
  QPainterPath side;
  side.addRoundedRect(QRectF(-h, -h + depth * 0.2, size, size + depth * 0.8), r, r);
  QLinearGradient side_light(0, h, 0, h + depth);
  side_light.setColorAt(0, QColor(150, 16, 22, 245));
  side_light.setColorAt(1, QColor(96, 8, 12, 250));
  p.setBrush(side_light);
  p.drawPath(side);
  // Pips of the near face, squashed by the angle.
  p.setBrush(QColor(235, 232, 225, 200));
  for (const QPointF& c : Pips(front_value)) {
    p.drawEllipse(QPointF(-h + c.x() * size, h + depth * (0.12 + 0.7 * c.y())), size * 0.055,
                  size * 0.03);
  }
  // Top face, translucent red, lit from the far side.
  QLinearGradient top_light(0, -h, 0, h);
  top_light.setColorAt(0, QColor(236, 62, 60, 250));
  top_light.setColorAt(1, QColor(196, 24, 30, 250));
  p.setBrush(top_light);
  p.drawRoundedRect(QRectF(-h, -h, size, size), r, r);
  p.setBrush(QColor(250, 248, 242));
  for (const QPointF& c : Pips(top_value)) {
    const QPointF at(-h + c.x() * size, -h + c.y() * size);
    p.setBrush(QColor(120, 10, 14, 160));  // the drilled pip's shadow
    p.drawEllipse(at + QPointF(0, size * 0.012), size * 0.078, size * 0.078);
    p.setBrush(QColor(250, 248, 242));
    p.drawEllipse(at, size * 0.07, size * 0.07);
  }
  // Specular glint.
  p.setBrush(QColor(255, 255, 255, 60));
  p.drawEllipse(QPointF(-h * 0.45, -h * 0.6), size * 0.2, size * 0.08);
  p.restore();
}

// A stack of chips; `squash` is how flat the camera angle makes the round chip.
void Chips(QPainter& p, QPointF base, double radius, int count, const QColor& color,
           double squash) {
  const double thick = radius * 0.2;
  const double ry = radius * squash;
  // Shadow.
  QRadialGradient shade(base + QPointF(radius * 0.25, ry * 0.5), radius * 1.3);
  shade.setColorAt(0, QColor(0, 0, 0, 110));
  shade.setColorAt(1, QColor(0, 0, 0, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(shade);
  p.drawEllipse(base + QPointF(radius * 0.25, ry * 0.5), radius * 1.3, ry * 1.4);
  for (int i = 0; i < count; ++i) {
    const QPointF c = base - QPointF(0, i * thick);
    // The edge band, with the white inlays of a casino chip.
    QPainterPath edge;
    edge.moveTo(c.x() - radius, c.y());
    edge.arcTo(QRectF(c.x() - radius, c.y() - ry, 2 * radius, 2 * ry), 180, 180);
    edge.lineTo(c.x() + radius, c.y() - thick);
    edge.arcTo(QRectF(c.x() - radius, c.y() - thick - ry, 2 * radius, 2 * ry), 0, -180);
    edge.closeSubpath();
    p.setPen(QPen(color.darker(180), 1));
    p.setBrush(color.darker(125));
    p.drawPath(edge);
    p.setPen(QPen(QColor(240, 240, 235), thick * 0.55));
    for (int k = 0; k < 6; ++k) {
      const double a = (15 + 30 * k + i * 17 % 30) * std::numbers::pi / 180.0;
      const double x = c.x() - radius * std::cos(a);
      const double y = c.y() + ry * std::sin(a) - thick * 0.5;
      p.drawLine(QPointF(x - radius * 0.06, y), QPointF(x + radius * 0.06, y));
    }
  }
  // Face of the top chip.
  const QPointF t = base - QPointF(0, count * thick);
  p.setPen(QPen(color.darker(160), 1));
  p.setBrush(color);
  p.drawEllipse(t, radius, ry);
  p.setPen(QPen(QColor(245, 245, 240), radius * 0.08, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(t, radius * 0.86, ry * 0.86);
  p.setPen(QPen(QColor(245, 245, 240, 220), 1.5));
  p.setBrush(color.lighter(115));
  p.drawEllipse(t, radius * 0.58, ry * 0.58);
}

QImage Photo() {
  const int w = kPhotoWidth * kScale, h = kPhotoHeight * kScale;
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                   QPainter::TextAntialiasing);
  std::mt19937 rng(0x7ab1e);

  // The casino floor around the table: dark patterned carpet.
  QRadialGradient room(QPointF(w / 2.0, h * 0.45), w * 0.75);
  room.setColorAt(0, QColor(74, 24, 32));
  room.setColorAt(1, QColor(22, 8, 12));
  p.fillRect(img.rect(), room);
  p.setPen(QPen(QColor(190, 140, 60, 26), 3));
  for (int y = -40; y < h + 40; y += 56) {
    for (int x = -40; x < w + 40; x += 56) {
      const int dx = (y / 56) % 2 ? 28 : 0;
      p.drawEllipse(QPointF(x + dx, y), 14, 14);
    }
  }

  // The camera stands at the near rail, a little above the table: the far side looks shorter.
  const QImage table = FlatTable(rng);
  const QPolygonF flat = {QPointF(0, 0), QPointF(kTableWidth, 0),
                          QPointF(kTableWidth, kTableHeight), QPointF(0, kTableHeight)};
  const QPolygonF seen = {QPointF(w * 0.115, h * 0.085), QPointF(w * 0.885, h * 0.085),
                          QPointF(w * 1.005, h * 0.985), QPointF(-w * 0.005, h * 0.985)};
  QTransform camera;
  QTransform::quadToQuad(flat, seen, camera);
  // The table's own shadow on the carpet.
  p.save();
  p.setTransform(camera);
  p.setPen(Qt::NoPen);
  for (int i = 6; i >= 1; --i) {
    p.setBrush(QColor(0, 0, 0, 22));
    p.drawRoundedRect(QRectF(-i * 6, -i * 3, kTableWidth + i * 12, kTableHeight + i * 10), 140,
                      140);
  }
  p.drawImage(QPointF(0, 0), table);
  p.restore();

  // Objects on the felt, placed by their spot on the flat table.
  auto at = [&](double x, double y) { return camera.map(QPointF(x, y)); };
  // A Green pair has just come up, 3-3-5, in the open felt in front of the dealer.
  Die(p, at(720, 866), 48, -14, 3, 2);
  Die(p, at(830, 858), 48, 9, 3, 1);
  Die(p, at(950, 872), 48, 31, 5, 4);
  // Bets on the board: the winning 3-3-5, a 5-5-2, Green, Black, the 4-4-4 and the 4-5-6.
  Chips(p, at(488, 552), 28, 4, QColor(176, 30, 36), 0.62);
  Chips(p, at(284, 688), 28, 3, QColor(28, 64, 150), 0.64);
  Chips(p, at(996, 578), 26, 2, QColor(30, 120, 60), 0.6);
  Chips(p, at(1420, 582), 26, 4, QColor(24, 24, 28), 0.6);
  Chips(p, at(1236, 440), 24, 2, QColor(112, 52, 140), 0.58);
  Chips(p, at(1416, 772), 28, 3, QColor(200, 160, 40), 0.63);

  // Light from the lamp over the table, falling off to the corners.
  QRadialGradient vignette(QPointF(w / 2.0, h * 0.48), w * 0.72);
  vignette.setColorAt(0, QColor(255, 240, 210, 26));
  vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
  vignette.setColorAt(1, QColor(0, 0, 0, 150));
  p.fillRect(img.rect(), vignette);
  p.end();
  img = img.convertToFormat(QImage::Format_RGB32);

  // A camera's fine sensor grain.
  std::normal_distribution<double> grain(0, 3.2);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const double n = grain(rng);
      auto add = [&](int c) { return std::clamp(static_cast<int>(std::lround(c + n)), 0, 255); };
      line[x] = qRgb(add(qRed(line[x])), add(qGreen(line[x])), add(qBlue(line[x])));
    }
  }
  return img.scaled(kPhotoWidth, kPhotoHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

int main(int argc, char** argv) {
  // Fonts need the GUI application; no window is opened.
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("table_photo.jpg");
  const QImage photo = Photo();
  if (!photo.save(out, "JPG", 90)) {
    std::fprintf(stderr, "make_table_photo: cannot write %s\n", out.toLocal8Bit().constData());
    return 1;
  }
  std::printf("%s: %d x %d\n", out.toLocal8Bit().constData(), photo.width(), photo.height());
  return 0;
}
