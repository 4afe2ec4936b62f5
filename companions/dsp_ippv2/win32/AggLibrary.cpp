// The compiled part of AGG that the path renderer uses, for the Windows target: that target has no build
// of the library, only its headers. The classes, their members and their inline parts are the headers';
// these are the out-of-line members, computed in the same order of operations as the Linux build's library
// so that both platforms draw the same pixels. Sections: affine products, arcs, Bezier arcs, incremental
// curves, subdividing curves, rounded rectangles, the stroke generator.
#include <agg_arc.h>
#include <agg_bezier_arc.h>
#include <agg_curves.h>
#include <agg_math.h>
#include <agg_rounded_rect.h>
#include <agg_shorten_path.h>
#include <agg_trans_affine.h>
#include <agg_vcgen_stroke.h>

#include <cmath>
#include <initializer_list>

namespace {

// Below this area of the control triangle the points count as collinear.
constexpr double CollinearityEpsilon = 1e-30;
// Angle tolerances below this one turn the angle test off.
constexpr double AngleToleranceEpsilon = 0.01;
// Deeper subdivision adds nothing a double can show.
constexpr unsigned RecursionLimit = 32;
// A Bezier arc's last quarter shorter than this joins the one before it.
constexpr double ArcSweepEpsilon = 0.01;
// The end of a closed polygon, without its orientation.
constexpr unsigned EndOfClosedPolygon = unsigned(agg::path_cmd_end_poly) | agg::path_flags_close;

// The turn between two directions, in 0..pi.
double TurnAngle(double Direction1, double Direction2) {
  const double Turn = std::fabs(Direction1 - Direction2);
  return Turn >= agg::pi ? 2 * agg::pi - Turn : Turn;
}

// The square distance from (X, Y) to the segment from (X1, Y1) to (X2, Y2), given the position T of the
// point's projection on the segment's line.
double SqDistanceToSegment(double X, double Y, double X1, double Y1, double X2, double Y2, double T) {
  if (T <= 0) return agg::calc_sq_distance(X, Y, X1, Y1);
  if (T >= 1) return agg::calc_sq_distance(X, Y, X2, Y2);
  return agg::calc_sq_distance(X, Y, X1 + T * (X2 - X1), Y1 + T * (Y2 - Y1));
}

// The steps of an incremental curve that are not differences: the start and end points as given (not as the
// differences accumulated them) and the stop after them. Gives true with the step's command in Cmd.
bool IncrementalEnds(int& Step, int NumSteps, double StartX, double StartY, double EndX, double EndY, double* x,
                     double* y, unsigned& Cmd) {
  if (Step < 0) {
    Cmd = agg::path_cmd_stop;
    return true;
  }
  if (Step != NumSteps && Step != 0) return false;
  *x = Step == 0 ? EndX : StartX;
  *y = Step == 0 ? EndY : StartY;
  Cmd = Step == 0 ? agg::path_cmd_line_to : agg::path_cmd_move_to;
  --Step;
  return true;
}

}  // namespace

namespace agg {

// --- Affine products ---

const trans_affine& trans_affine::reset() {
  sx = sy = 1.0;
  shy = shx = tx = ty = 0.0;
  return *this;
}

const trans_affine& trans_affine::multiply(const trans_affine& m) {
  const double t0 = sx * m.sx + shy * m.shx;
  const double t2 = shx * m.sx + sy * m.shx;
  const double t4 = tx * m.sx + ty * m.shx + m.tx;
  shy = sx * m.shy + shy * m.sy;
  sy = shx * m.shy + sy * m.sy;
  ty = tx * m.shy + ty * m.sy + m.ty;
  sx = t0;
  shx = t2;
  tx = t4;
  return *this;
}

const trans_affine& trans_affine::invert() {
  const double d = determinant_reciprocal();
  const double t0 = sy * d;
  sy = sx * d;
  shy = -shy * d;
  shx = -shx * d;
  const double t4 = -tx * t0 - ty * shx;
  ty = -tx * shy - ty * sy;
  sx = t0;
  tx = t4;
  return *this;
}

// --- Arcs ---

arc::arc(double x, double y, double rx, double ry, double a1, double a2, bool ccw)
    : m_x(x), m_y(y), m_rx(rx), m_ry(ry), m_scale(1.0) {
  normalize(a1, a2, ccw);
}

void arc::init(double x, double y, double rx, double ry, double a1, double a2, bool ccw) {
  m_x = x;
  m_y = y;
  m_rx = rx;
  m_ry = ry;
  normalize(a1, a2, ccw);
}

void arc::approximation_scale(double s) {
  m_scale = s;
  if (m_initialized) normalize(m_start, m_end, m_ccw);
}

void arc::rewind(unsigned) {
  m_path_cmd = path_cmd_move_to;
  m_angle = m_start;
}

unsigned arc::vertex(double* x, double* y) {
  if (is_stop(m_path_cmd)) return path_cmd_stop;
  // The last step lands on the end angle exactly, however the steps divide the sweep.
  if ((m_angle < m_end - m_da / 4) != m_ccw) {
    *x = m_x + std::cos(m_end) * m_rx;
    *y = m_y + std::sin(m_end) * m_ry;
    m_path_cmd = path_cmd_stop;
    return path_cmd_line_to;
  }
  *x = m_x + std::cos(m_angle) * m_rx;
  *y = m_y + std::sin(m_angle) * m_ry;
  m_angle += m_da;
  const unsigned Cmd = m_path_cmd;
  m_path_cmd = path_cmd_line_to;
  return Cmd;
}

// The step keeps the chord within an eighth of a device pixel of the arc.
void arc::normalize(double a1, double a2, bool ccw) {
  const double ra = (std::fabs(m_rx) + std::fabs(m_ry)) / 2;
  m_da = std::acos(ra / (ra + 0.125 / m_scale)) * 2;
  if (ccw) {
    while (a2 < a1) a2 += pi * 2.0;
  } else {
    while (a1 < a2) a1 += pi * 2.0;
    m_da = -m_da;
  }
  m_ccw = ccw;
  m_start = a1;
  m_end = a2;
  m_initialized = true;
}

// --- Bezier arcs ---

// One cubic Bezier for an arc of at most a quarter turn: built symmetric about the x axis, then turned to
// the middle of the sweep.
void arc_to_bezier(double cx, double cy, double rx, double ry, double start_angle, double sweep_angle,
                   double* curve) {
  const double x0 = std::cos(sweep_angle / 2.0);
  const double y0 = std::sin(sweep_angle / 2.0);
  const double tx = (1.0 - x0) * 4.0 / 3.0;
  const double ty = y0 - tx * x0 / y0;
  const double px[4] = {x0, x0 + tx, x0 + tx, x0};
  const double py[4] = {-y0, -ty, ty, y0};
  const double sn = std::sin(start_angle + sweep_angle / 2.0);
  const double cs = std::cos(start_angle + sweep_angle / 2.0);
  for (unsigned i = 0; i < 4; i++) {
    curve[i * 2] = cx + rx * (px[i] * cs - py[i] * sn);
    curve[i * 2 + 1] = cy + ry * (px[i] * sn + py[i] * cs);
  }
}

void bezier_arc::init(double x, double y, double rx, double ry, double start_angle, double sweep_angle) {
  start_angle = std::fmod(start_angle, 2.0 * pi);
  if (sweep_angle >= 2.0 * pi) sweep_angle = 2.0 * pi;
  if (sweep_angle <= -2.0 * pi) sweep_angle = -2.0 * pi;
  // No sweep: a line from the start to the end point.
  if (std::fabs(sweep_angle) < 1e-10) {
    m_num_vertices = 4;
    m_cmd = path_cmd_line_to;
    m_vertices[0] = x + rx * std::cos(start_angle);
    m_vertices[1] = y + ry * std::sin(start_angle);
    m_vertices[2] = x + rx * std::cos(start_angle + sweep_angle);
    m_vertices[3] = y + ry * std::sin(start_angle + sweep_angle);
    return;
  }
  // Quarter turns, the last one taking the rest; each curve starts at the end point of the one before.
  const double Quarter = sweep_angle < 0.0 ? -pi * 0.5 : pi * 0.5;
  double total_sweep = 0.0;
  m_num_vertices = 2;
  m_cmd = path_cmd_curve4;
  bool done = false;
  do {
    const double prev_sweep = total_sweep;
    double local_sweep = Quarter;
    total_sweep += Quarter;
    if (sweep_angle < 0.0 ? total_sweep <= sweep_angle + ArcSweepEpsilon
                          : total_sweep >= sweep_angle - ArcSweepEpsilon) {
      local_sweep = sweep_angle - prev_sweep;
      done = true;
    }
    arc_to_bezier(x, y, rx, ry, start_angle, local_sweep, m_vertices + m_num_vertices - 2);
    m_num_vertices += 6;
    start_angle += local_sweep;
  } while (!done && m_num_vertices < 26);
}

// The endpoint form of an elliptical arc turned into its centre form (the conversion of the SVG
// implementation notes), then drawn as Bezier arcs of the unrotated ellipse, rotated and moved into place.
void bezier_arc_svg::init(double x0, double y0, double rx, double ry, double angle, bool large_arc_flag,
                          bool sweep_flag, double x2, double y2) {
  m_radii_ok = true;
  if (rx < 0.0) rx = -rx;
  if (ry < 0.0) ry = -rx;

  // The start point in the ellipse's axes, relative to the middle of the chord.
  const double dx2 = (x0 - x2) / 2.0;
  const double dy2 = (y0 - y2) / 2.0;
  const double cos_a = std::cos(angle);
  const double sin_a = std::sin(angle);
  const double x1 = cos_a * dx2 + sin_a * dy2;
  const double y1 = -sin_a * dx2 + cos_a * dy2;

  // Radii too small for the chord grow in proportion until the ellipse spans it.
  double prx = rx * rx;
  double pry = ry * ry;
  const double px1 = x1 * x1;
  const double py1 = y1 * y1;
  const double radii_check = px1 / prx + py1 / pry;
  if (radii_check > 1.0) {
    rx = std::sqrt(radii_check) * rx;
    ry = std::sqrt(radii_check) * ry;
    prx = rx * rx;
    pry = ry * ry;
    if (radii_check > 10.0) m_radii_ok = false;
  }

  // The centre, first in the ellipse's axes, then in the path's.
  double sign = (large_arc_flag == sweep_flag) ? -1.0 : 1.0;
  const double sq = (prx * pry - prx * py1 - pry * px1) / (prx * py1 + pry * px1);
  const double coef = sign * std::sqrt((sq < 0) ? 0 : sq);
  const double cx1 = coef * ((rx * y1) / ry);
  const double cy1 = coef * -((ry * x1) / rx);
  const double sx2 = (x0 + x2) / 2.0;
  const double sy2 = (y0 + y2) / 2.0;
  const double cx = sx2 + (cos_a * cx1 - sin_a * cy1);
  const double cy = sy2 + (sin_a * cx1 + cos_a * cy1);

  // The start angle and the sweep, between the unit vectors from the centre to both ends.
  const double ux = (x1 - cx1) / rx;
  const double uy = (y1 - cy1) / ry;
  const double vx = (-x1 - cx1) / rx;
  const double vy = (-y1 - cy1) / ry;
  const auto ClampedAcos = [](double V) { return std::acos(V < -1.0 ? -1.0 : V > 1.0 ? 1.0 : V); };
  double n = std::sqrt(ux * ux + uy * uy);
  double p = ux;
  sign = (uy < 0) ? -1.0 : 1.0;
  const double start_angle = sign * ClampedAcos(p / n);
  n = std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy));
  p = ux * vx + uy * vy;
  sign = (ux * vy - uy * vx < 0) ? -1.0 : 1.0;
  double sweep_angle = sign * ClampedAcos(p / n);
  if (!sweep_flag && sweep_angle > 0) {
    sweep_angle -= pi * 2.0;
  } else if (sweep_flag && sweep_angle < 0) {
    sweep_angle += pi * 2.0;
  }

  m_arc.init(0.0, 0.0, rx, ry, start_angle, sweep_angle);
  trans_affine mtx = trans_affine_rotation(angle);
  mtx *= trans_affine_translation(cx, cy);
  for (unsigned i = 2; i < m_arc.num_vertices() - 2; i += 2) {
    mtx.transform(m_arc.vertices() + i, m_arc.vertices() + i + 1);
  }
  // The ends are the given points exactly, whatever rounding did to them.
  m_arc.vertices()[0] = x0;
  m_arc.vertices()[1] = y0;
  if (m_arc.num_vertices() > 2) {
    m_arc.vertices()[m_arc.num_vertices() - 2] = x2;
    m_arc.vertices()[m_arc.num_vertices() - 1] = y2;
  }
}

// --- Incremental curves ---
// Forward differences: the number of steps follows the length of the control polygon, at least four.

void curve3_inc::approximation_scale(double s) { m_scale = s; }

void curve3_inc::init(double x1, double y1, double x2, double y2, double x3, double y3) {
  m_start_x = x1;
  m_start_y = y1;
  m_end_x = x3;
  m_end_y = y3;
  const double dx1 = x2 - x1;
  const double dy1 = y2 - y1;
  const double dx2 = x3 - x2;
  const double dy2 = y3 - y2;
  const double len = std::sqrt(dx1 * dx1 + dy1 * dy1) + std::sqrt(dx2 * dx2 + dy2 * dy2);
  m_num_steps = uround(len * 0.25 * m_scale);
  if (m_num_steps < 4) m_num_steps = 4;

  const double subdivide_step = 1.0 / m_num_steps;
  const double subdivide_step2 = subdivide_step * subdivide_step;
  const double tmpx = (x1 - x2 * 2.0 + x3) * subdivide_step2;
  const double tmpy = (y1 - y2 * 2.0 + y3) * subdivide_step2;
  m_saved_fx = m_fx = x1;
  m_saved_fy = m_fy = y1;
  m_saved_dfx = m_dfx = tmpx + (x2 - x1) * (2.0 * subdivide_step);
  m_saved_dfy = m_dfy = tmpy + (y2 - y1) * (2.0 * subdivide_step);
  m_ddfx = tmpx * 2.0;
  m_ddfy = tmpy * 2.0;
  m_step = m_num_steps;
}

unsigned curve3_inc::vertex(double* x, double* y) {
  unsigned Cmd = path_cmd_stop;
  if (IncrementalEnds(m_step, m_num_steps, m_start_x, m_start_y, m_end_x, m_end_y, x, y, Cmd)) return Cmd;
  m_fx += m_dfx;
  m_fy += m_dfy;
  m_dfx += m_ddfx;
  m_dfy += m_ddfy;
  *x = m_fx;
  *y = m_fy;
  --m_step;
  return path_cmd_line_to;
}

void curve4_inc::approximation_scale(double s) { m_scale = s; }

void curve4_inc::init(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  m_start_x = x1;
  m_start_y = y1;
  m_end_x = x4;
  m_end_y = y4;
  const double dx1 = x2 - x1;
  const double dy1 = y2 - y1;
  const double dx2 = x3 - x2;
  const double dy2 = y3 - y2;
  const double dx3 = x4 - x3;
  const double dy3 = y4 - y3;
  const double len =
      (std::sqrt(dx1 * dx1 + dy1 * dy1) + std::sqrt(dx2 * dx2 + dy2 * dy2) + std::sqrt(dx3 * dx3 + dy3 * dy3)) *
      0.25 * m_scale;
  m_num_steps = uround(len);
  if (m_num_steps < 4) m_num_steps = 4;

  const double subdivide_step = 1.0 / m_num_steps;
  const double subdivide_step2 = subdivide_step * subdivide_step;
  const double subdivide_step3 = subdivide_step * subdivide_step * subdivide_step;
  const double pre1 = 3.0 * subdivide_step;
  const double pre2 = 3.0 * subdivide_step2;
  const double pre4 = 6.0 * subdivide_step2;
  const double pre5 = 6.0 * subdivide_step3;
  const double tmp1x = x1 - x2 * 2.0 + x3;
  const double tmp1y = y1 - y2 * 2.0 + y3;
  const double tmp2x = (x2 - x3) * 3.0 - x1 + x4;
  const double tmp2y = (y2 - y3) * 3.0 - y1 + y4;
  m_saved_fx = m_fx = x1;
  m_saved_fy = m_fy = y1;
  m_saved_dfx = m_dfx = (x2 - x1) * pre1 + tmp1x * pre2 + tmp2x * subdivide_step3;
  m_saved_dfy = m_dfy = (y2 - y1) * pre1 + tmp1y * pre2 + tmp2y * subdivide_step3;
  m_saved_ddfx = m_ddfx = tmp1x * pre4 + tmp2x * pre5;
  m_saved_ddfy = m_ddfy = tmp1y * pre4 + tmp2y * pre5;
  m_dddfx = tmp2x * pre5;
  m_dddfy = tmp2y * pre5;
  m_step = m_num_steps;
}

unsigned curve4_inc::vertex(double* x, double* y) {
  unsigned Cmd = path_cmd_stop;
  if (IncrementalEnds(m_step, m_num_steps, m_start_x, m_start_y, m_end_x, m_end_y, x, y, Cmd)) return Cmd;
  m_fx += m_dfx;
  m_fy += m_dfy;
  m_dfx += m_ddfx;
  m_dfy += m_ddfy;
  m_ddfx += m_dddfx;
  m_ddfy += m_dddfy;
  *x = m_fx;
  *y = m_fy;
  --m_step;
  return path_cmd_line_to;
}

// --- Subdividing curves ---
// Halving at the middle until the control points lie within the distance tolerance of the chord and,
// when an angle tolerance is set, the curve turns less than that at the point; the cusp limit ends the
// subdivision at a sharp turn with the control point there.

void curve3_div::init(double x1, double y1, double x2, double y2, double x3, double y3) {
  m_points.remove_all();
  m_distance_tolerance_square = 0.5 / m_approximation_scale;
  m_distance_tolerance_square *= m_distance_tolerance_square;
  bezier(x1, y1, x2, y2, x3, y3);
  m_count = 0;
}

void curve3_div::bezier(double x1, double y1, double x2, double y2, double x3, double y3) {
  m_points.add(point_d(x1, y1));
  recursive_bezier(x1, y1, x2, y2, x3, y3, 0);
  m_points.add(point_d(x3, y3));
}

void curve3_div::recursive_bezier(double x1, double y1, double x2, double y2, double x3, double y3,
                                  unsigned level) {
  if (level > RecursionLimit) return;
  const double x12 = (x1 + x2) / 2;
  const double y12 = (y1 + y2) / 2;
  const double x23 = (x2 + x3) / 2;
  const double y23 = (y2 + y3) / 2;
  const double x123 = (x12 + x23) / 2;
  const double y123 = (y12 + y23) / 2;

  const double dx = x3 - x1;
  const double dy = y3 - y1;
  double d = std::fabs(((x2 - x3) * dy - (y2 - y3) * dx));
  if (d > CollinearityEpsilon) {
    if (d * d <= m_distance_tolerance_square * (dx * dx + dy * dy)) {
      if (m_angle_tolerance < AngleToleranceEpsilon ||
          TurnAngle(std::atan2(y3 - y2, x3 - x2), std::atan2(y2 - y1, x2 - x1)) < m_angle_tolerance) {
        m_points.add(point_d(x123, y123));
        return;
      }
    }
  } else {
    // Collinear: the control point alone decides, by its distance from the chord between the ends.
    const double da = dx * dx + dy * dy;
    if (da == 0) {
      d = calc_sq_distance(x1, y1, x2, y2);
    } else {
      d = ((x2 - x1) * dx + (y2 - y1) * dy) / da;
      // Between the ends: the chord is the curve.
      if (d > 0 && d < 1) return;
      d = SqDistanceToSegment(x2, y2, x1, y1, x3, y3, d);
    }
    if (d < m_distance_tolerance_square) {
      m_points.add(point_d(x2, y2));
      return;
    }
  }
  recursive_bezier(x1, y1, x12, y12, x123, y123, level + 1);
  recursive_bezier(x123, y123, x23, y23, x3, y3, level + 1);
}

void curve4_div::init(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  m_points.remove_all();
  m_distance_tolerance_square = 0.5 / m_approximation_scale;
  m_distance_tolerance_square *= m_distance_tolerance_square;
  bezier(x1, y1, x2, y2, x3, y3, x4, y4);
  m_count = 0;
}

void curve4_div::bezier(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  m_points.add(point_d(x1, y1));
  recursive_bezier(x1, y1, x2, y2, x3, y3, x4, y4, 0);
  m_points.add(point_d(x4, y4));
}

void curve4_div::recursive_bezier(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                  double y4, unsigned level) {
  if (level > RecursionLimit) return;
  const double x12 = (x1 + x2) / 2;
  const double y12 = (y1 + y2) / 2;
  const double x23 = (x2 + x3) / 2;
  const double y23 = (y2 + y3) / 2;
  const double x34 = (x3 + x4) / 2;
  const double y34 = (y3 + y4) / 2;
  const double x123 = (x12 + x23) / 2;
  const double y123 = (y12 + y23) / 2;
  const double x234 = (x23 + x34) / 2;
  const double y234 = (y23 + y34) / 2;
  const double x1234 = (x123 + x234) / 2;
  const double y1234 = (y123 + y234) / 2;

  // The distances of both control points from the chord decide which of them shape the curve.
  const double dx = x4 - x1;
  const double dy = y4 - y1;
  double d2 = std::fabs(((x2 - x4) * dy - (y2 - y4) * dx));
  double d3 = std::fabs(((x3 - x4) * dy - (y3 - y4) * dx));
  const bool Curved2 = d2 > CollinearityEpsilon;
  const bool Curved3 = d3 > CollinearityEpsilon;
  const double ChordSq = dx * dx + dy * dy;

  if (!Curved2 && !Curved3) {
    // All collinear, or the ends coincide: the farther control point decides.
    if (ChordSq == 0) {
      d2 = calc_sq_distance(x1, y1, x2, y2);
      d3 = calc_sq_distance(x4, y4, x3, y3);
    } else {
      const double k = 1 / ChordSq;
      d2 = k * ((x2 - x1) * dx + (y2 - y1) * dy);
      d3 = k * ((x3 - x1) * dx + (y3 - y1) * dy);
      // Both between the ends: the chord is the curve.
      if (d2 > 0 && d2 < 1 && d3 > 0 && d3 < 1) return;
      d2 = SqDistanceToSegment(x2, y2, x1, y1, x4, y4, d2);
      d3 = SqDistanceToSegment(x3, y3, x1, y1, x4, y4, d3);
    }
    if (d2 > d3 ? d2 < m_distance_tolerance_square : d3 < m_distance_tolerance_square) {
      m_points.add(d2 > d3 ? point_d(x2, y2) : point_d(x3, y3));
      return;
    }
  } else if (Curved2 != Curved3) {
    // One control point on the chord: the other one's distance and its turn decide.
    const double d = Curved3 ? d3 : d2;
    if (d * d <= m_distance_tolerance_square * ChordSq) {
      if (m_angle_tolerance < AngleToleranceEpsilon) {
        m_points.add(point_d(x23, y23));
        return;
      }
      const double Turn = Curved3 ? TurnAngle(std::atan2(y4 - y3, x4 - x3), std::atan2(y3 - y2, x3 - x2))
                                  : TurnAngle(std::atan2(y3 - y2, x3 - x2), std::atan2(y2 - y1, x2 - x1));
      if (Turn < m_angle_tolerance) {
        m_points.add(point_d(x2, y2));
        m_points.add(point_d(x3, y3));
        return;
      }
      if (m_cusp_limit != 0.0 && Turn > m_cusp_limit) {
        m_points.add(Curved3 ? point_d(x3, y3) : point_d(x2, y2));
        return;
      }
    }
  } else if ((d2 + d3) * (d2 + d3) <= m_distance_tolerance_square * ChordSq) {
    if (m_angle_tolerance < AngleToleranceEpsilon) {
      m_points.add(point_d(x23, y23));
      return;
    }
    const double k = std::atan2(y3 - y2, x3 - x2);
    const double da1 = TurnAngle(k, std::atan2(y2 - y1, x2 - x1));
    const double da2 = TurnAngle(std::atan2(y4 - y3, x4 - x3), k);
    if (da1 + da2 < m_angle_tolerance) {
      m_points.add(point_d(x23, y23));
      return;
    }
    if (m_cusp_limit != 0.0 && (da1 > m_cusp_limit || da2 > m_cusp_limit)) {
      m_points.add(da1 > m_cusp_limit ? point_d(x2, y2) : point_d(x3, y3));
      return;
    }
  }
  recursive_bezier(x1, y1, x12, y12, x123, y123, x1234, y1234, level + 1);
  recursive_bezier(x1234, y1234, x234, y234, x34, y34, x4, y4, level + 1);
}

// --- Rounded rectangles ---

rounded_rect::rounded_rect(double x1, double y1, double x2, double y2, double r)
    : m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2), m_rx1(r), m_ry1(r), m_rx2(r), m_ry2(r), m_rx3(r), m_ry3(r),
      m_rx4(r), m_ry4(r) {
  if (x1 > x2) {
    m_x1 = x2;
    m_x2 = x1;
  }
  if (y1 > y2) {
    m_y1 = y2;
    m_y2 = y1;
  }
}

// Radii that do not fit along a side shrink, all by the same factor, until they do.
void rounded_rect::normalize_radius() {
  const double dx = std::fabs(m_x2 - m_x1);
  const double dy = std::fabs(m_y2 - m_y1);
  double k = 1.0;
  for (const double t : {dx / (m_rx1 + m_rx2), dx / (m_rx3 + m_rx4), dy / (m_ry1 + m_ry2), dy / (m_ry3 + m_ry4)}) {
    if (t < k) k = t;
  }
  if (k < 1.0) {
    for (double* r : {&m_rx1, &m_ry1, &m_rx2, &m_ry2, &m_rx3, &m_ry3, &m_rx4, &m_ry4}) *r *= k;
  }
}

void rounded_rect::rewind(unsigned) { m_status = 0; }

// Four quarter arcs counter-clockwise from the corner at (x1, y1), even states starting the next corner
// and odd ones giving its points; the first point of each later corner joins the one before by a line.
unsigned rounded_rect::vertex(double* x, double* y) {
  while (m_status < 8) {
    if (m_status % 2 == 0) {
      switch (m_status / 2) {
        case 0: m_arc.init(m_x1 + m_rx1, m_y1 + m_ry1, m_rx1, m_ry1, pi, pi + pi * 0.5); break;
        case 1: m_arc.init(m_x2 - m_rx2, m_y1 + m_ry2, m_rx2, m_ry2, pi + pi * 0.5, 0.0); break;
        case 2: m_arc.init(m_x2 - m_rx3, m_y2 - m_ry3, m_rx3, m_ry3, 0.0, pi * 0.5); break;
        default: m_arc.init(m_x1 + m_rx4, m_y2 - m_ry4, m_rx4, m_ry4, pi * 0.5, pi); break;
      }
      m_arc.rewind(0);
      m_status++;
    }
    const unsigned cmd = m_arc.vertex(x, y);
    if (!is_stop(cmd)) return m_status == 1 ? cmd : unsigned(path_cmd_line_to);
    m_status++;
  }
  if (m_status == 8) {
    m_status++;
    return EndOfClosedPolygon | path_flags_ccw;
  }
  return path_cmd_stop;
}

// --- The stroke generator ---
// Collects a path's vertices, then gives its outline: the first cap or, for a closed path, the outer
// contour's joins; the joins back along the other side; the last cap. Each step's points come from the
// stroker into the output buffer, which the generator hands out one by one before the next step.

vcgen_stroke::vcgen_stroke()
    : m_stroker(), m_src_vertices(), m_out_vertices(), m_shorten(0.0), m_closed(0), m_status(initial),
      m_src_vertex(0), m_out_vertex(0) {}

void vcgen_stroke::remove_all() {
  m_src_vertices.remove_all();
  m_closed = 0;
  m_status = initial;
}

void vcgen_stroke::add_vertex(double x, double y, unsigned cmd) {
  m_status = initial;
  if (is_move_to(cmd)) {
    m_src_vertices.modify_last(vertex_dist(x, y));
  } else if (is_vertex(cmd)) {
    m_src_vertices.add(vertex_dist(x, y));
  } else {
    m_closed = get_close_flag(cmd);
  }
}

void vcgen_stroke::rewind(unsigned) {
  if (m_status == initial) {
    m_src_vertices.close(m_closed != 0);
    shorten_path(m_src_vertices, m_shorten, m_closed);
    if (m_src_vertices.size() < 3) m_closed = 0;
  }
  m_status = ready;
  m_src_vertex = 0;
  m_out_vertex = 0;
}

unsigned vcgen_stroke::vertex(double* x, double* y) {
  unsigned cmd = path_cmd_line_to;
  while (!is_stop(cmd)) {
    switch (m_status) {
      case initial:
        rewind(0);
        [[fallthrough]];
      case ready:
        if (m_src_vertices.size() < 2 + unsigned(m_closed != 0)) {
          cmd = path_cmd_stop;
          break;
        }
        m_status = m_closed ? outline1 : cap1;
        cmd = path_cmd_move_to;
        m_src_vertex = 0;
        m_out_vertex = 0;
        break;

      case cap1:
        m_stroker.calc_cap(m_out_vertices, m_src_vertices[0], m_src_vertices[1], m_src_vertices[0].dist);
        m_src_vertex = 1;
        m_prev_status = outline1;
        m_status = out_vertices;
        m_out_vertex = 0;
        break;

      case cap2: {
        const unsigned Last = m_src_vertices.size() - 1;
        m_stroker.calc_cap(m_out_vertices, m_src_vertices[Last], m_src_vertices[Last - 1],
                           m_src_vertices[Last - 1].dist);
        m_prev_status = outline2;
        m_status = out_vertices;
        m_out_vertex = 0;
        break;
      }

      case outline1:
        if (m_closed && m_src_vertex >= m_src_vertices.size()) {
          m_prev_status = close_first;
          m_status = end_poly1;
          break;
        }
        if (!m_closed && m_src_vertex >= m_src_vertices.size() - 1) {
          m_status = cap2;
          break;
        }
        m_stroker.calc_join(m_out_vertices, m_src_vertices.prev(m_src_vertex), m_src_vertices.curr(m_src_vertex),
                            m_src_vertices.next(m_src_vertex), m_src_vertices.prev(m_src_vertex).dist,
                            m_src_vertices.curr(m_src_vertex).dist);
        ++m_src_vertex;
        m_prev_status = m_status;
        m_status = out_vertices;
        m_out_vertex = 0;
        break;

      case close_first:
        m_status = outline2;
        cmd = path_cmd_move_to;
        [[fallthrough]];
      case outline2:
        if (m_src_vertex <= unsigned(m_closed == 0)) {
          m_status = end_poly2;
          m_prev_status = stop;
          break;
        }
        --m_src_vertex;
        m_stroker.calc_join(m_out_vertices, m_src_vertices.next(m_src_vertex), m_src_vertices.curr(m_src_vertex),
                            m_src_vertices.prev(m_src_vertex), m_src_vertices.curr(m_src_vertex).dist,
                            m_src_vertices.prev(m_src_vertex).dist);
        m_prev_status = m_status;
        m_status = out_vertices;
        m_out_vertex = 0;
        break;

      case out_vertices:
        if (m_out_vertex >= m_out_vertices.size()) {
          m_status = m_prev_status;
        } else {
          const point_d& c = m_out_vertices[m_out_vertex++];
          *x = c.x;
          *y = c.y;
          return cmd;
        }
        break;

      case end_poly1:
        m_status = m_prev_status;
        return EndOfClosedPolygon | path_flags_ccw;

      case end_poly2:
        m_status = m_prev_status;
        return EndOfClosedPolygon | path_flags_cw;

      case stop:
        cmd = path_cmd_stop;
        break;
    }
  }
  return cmd;
}

}  // namespace agg
