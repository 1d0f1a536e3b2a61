// How precise is one acuity test? A simulated observer takes the application's own procedure
// (TestingProcedure, both rules) many times for every true acuity line and the program prints,
// per true line, the mean and standard deviation of the measured line, the share of runs within
// one line of the truth, and the test-retest 95 % limits of agreement; it also writes a plot of
// measured against true acuity.
//
// The observer: the probability of naming the optotype's direction correctly at size x (logMAR)
// is p(x) = g + (1 - g) * Phi((x - t) / sigma), a cumulative-normal psychometric function with
// threshold t (the true line), guess rate g = 1/4 for the four directions of the E and 1/8 for the
// eight of the C, and spread sigma in logMAR (the slope). Letter-chart modelling of this kind and
// the termination rules it compares follow Carkeet (2001), "Modeling logMAR visual acuity scores:
// effects of termination rules and alternative forced-choice options", Optometry and Vision
// Science 78(7):529-538; the default sigma of 0.05 logMAR is the spread used by the first
// estimate of this program; run with --sigma 0.08 to see how the figures depend on it.
//
// Beside each simulated limit the program prints the limit worked out exactly from the rules (a
// check of the simulation: they agree within its sampling error), and the exact limit when the
// true acuity lies anywhere within half a line of the line rather than on it ("between lines"),
// as a child's does.
//
// usage: observer_bench [--runs N] [--sigma S] [--seed N] [--plot FILE.png]
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "acuity/TestingProcedure.h"
#include "engine/Log.h"

namespace {

using acuity::modeE;
using acuity::TestingInfo;
using acuity::TestingProcedure;
using acuity::TestRule;

constexpr int kLines = 14;

// logMAR of chart line `line`: line 0 is 4.0 (logMAR 1.0), each line 0.1 smaller.
double LogMar(int line) {
  return 1.0 - 0.1 * line;
}

struct Observer {
  int trueLine;
  double sigma;
  std::mt19937* rng;

  bool Sees(int line) {
    const double x = LogMar(line), t = LogMar(trueLine);
    const double seen = 0.5 * std::erfc(-(x - t) / (sigma * std::sqrt(2.0)));
    return std::uniform_real_distribution<double>(0.0, 1.0)(*rng) < seen;
  }
};

// One run of one eye: the measured line.
int MeasureOnce(Observer& observer, modeE mode, TestRule rule) {
  TestingInfo info;
  info.mode = mode;
  info.rule = rule;
  std::mt19937& rng = *observer.rng;
  TestingProcedure test(
      info, [&rng](int count) { return std::uniform_int_distribution<int>(0, count - 1)(rng); });
  test.Ok();
  const int directions = mode == modeE::C ? 8 : 4;
  while (test.Page() == TestingProcedure::kPageRight) {
    if (observer.Sees(test.TestVision())) {
      test.Answer(test.TestAngle());
    } else {
      // Not seen: a guess among the chart's directions, right one time in `directions`.
      const int guess = std::uniform_int_distribution<int>(0, directions - 1)(rng);
      test.Answer(guess);
    }
  }
  return test.OverInfo().info.right;
}

struct LineFigures {
  double mean = 0, sd = 0, within1 = 0, limit = 0;
  double exactLimit = 0;  // the same limit from the rules' exact distribution
};

// The chance that the observer names the direction of line `line` right, for a threshold of
// `threshold` lines (fractional: a true acuity between two lines).
double RightChance(int line, double threshold, modeE mode, double sigma) {
  const double guess = mode == modeE::C ? 1.0 / 8 : 1.0 / 4;
  const double x = LogMar(line), t = 1.0 - 0.1 * threshold;
  return guess + (1 - guess) * 0.5 * std::erfc(-(x - t) / (sigma * std::sqrt(2.0)));
}

// Variance (in lines squared) of the measured line, worked out exactly from the two rules as the
// procedure states them, without simulation: a line is passed with probability q + (1 - q) q
// (quick: one right, one miss forgiven) or P(at least 3 right of 5) (careful); the eye climbs from
// line 0 and its result is the line below the first one failed (0 when line 0 fails, 13 when every
// line passes). It checks the simulation and gives the figures for a true acuity anywhere between
// two lines.
double ExactVariance(double threshold, modeE mode, TestRule rule, double sigma) {
  std::vector<double> p(kLines, 0.0);
  double reach = 1.0;
  for (int line = 0; line < kLines; ++line) {
    const double q = RightChance(line, threshold, mode, sigma);
    // Careful: 3, 4 or 5 right of 5.
    const double pass = rule == TestRule::Quick
                            ? q + (1 - q) * q
                            : q * q * q * (10 * (1 - q) * (1 - q) + 5 * q * (1 - q) + q * q);
    p[static_cast<std::size_t>(std::max(line - 1, 0))] += reach * (1 - pass);
    reach *= pass;
  }
  p[kLines - 1] += reach;
  double mean = 0, var = 0;
  for (int k = 0; k < kLines; ++k) mean += k * p[static_cast<std::size_t>(k)];
  for (int k = 0; k < kLines; ++k) var += (k - mean) * (k - mean) * p[static_cast<std::size_t>(k)];
  return var;
}

// 95 % limit of agreement (logMAR) of two independent tests of one observer.
double LimitOfVariance(double var) {
  return 1.96 * 0.1 * std::sqrt(2 * var);
}

// The same when the true acuity lies anywhere within half a line of `line`, evenly: each observer
// keeps one threshold for both tests.
double SpreadLimit(int line, modeE mode, TestRule rule, double sigma) {
  constexpr int kSteps = 200;
  double var = 0;
  for (int i = 0; i < kSteps; ++i)
    var += ExactVariance(line - 0.5 + (i + 0.5) / kSteps, mode, rule, sigma);
  return LimitOfVariance(var / kSteps);
}

LineFigures Measure(int trueLine, modeE mode, TestRule rule, double sigma, int runs,
                    std::mt19937& rng) {
  // Sees() is the detection part of p(x); a direction not seen is guessed, which adds the guess
  // rate 1/directions.
  Observer observer{trueLine, sigma, &rng};
  std::vector<int> first(static_cast<std::size_t>(runs)), second(static_cast<std::size_t>(runs));
  double sum = 0, sum2 = 0, diffSum = 0, diffSum2 = 0;
  int within = 0;
  for (int i = 0; i < runs; ++i) {
    const int a = MeasureOnce(observer, mode, rule);
    const int b = MeasureOnce(observer, mode, rule);
    sum += a;
    sum2 += static_cast<double>(a) * a;
    within += std::abs(a - trueLine) <= 1 ? 1 : 0;
    const double d = 0.1 * (a - b);
    diffSum += d;
    diffSum2 += d * d;
  }
  LineFigures f;
  f.mean = sum / runs;
  f.sd = std::sqrt(std::max(0.0, sum2 / runs - f.mean * f.mean));
  f.within1 = static_cast<double>(within) / runs;
  const double diffMean = diffSum / runs;
  f.limit = 1.96 * std::sqrt(std::max(0.0, diffSum2 / runs - diffMean * diffMean));
  f.exactLimit = LimitOfVariance(ExactVariance(trueLine, mode, rule, sigma));
  return f;
}

struct Series {
  const char* name;
  modeE mode;
  TestRule rule;
  double r, g, b;
  std::vector<LineFigures> lines;
};

void Plot(const std::vector<Series>& series, double sigma, const std::string& file) {
  const int w = 900, h = 760, left = 90, right = 230, top = 60, bottom = 80;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  const double pw = w - left - right, ph = h - top - bottom;
  auto X = [&](double line) { return left + pw * line / (kLines - 1); };
  auto Y = [&](double line) { return top + ph * (1 - line / (kLines - 1)); };
  cairo_select_font_face(cr, "Noto Sans CJK SC", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 16);
  cairo_set_line_width(cr, 1);
  for (int i = 0; i < kLines; ++i) {
    char label[16];
    std::snprintf(label, sizeof label, "%.1f", 4.0 + 0.1 * i);
    cairo_set_source_rgb(cr, 0.88, 0.9, 0.93);
    cairo_move_to(cr, X(i), top);
    cairo_line_to(cr, X(i), top + ph);
    cairo_move_to(cr, left, Y(i));
    cairo_line_to(cr, left + pw, Y(i));
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.2, 0.25, 0.3);
    cairo_move_to(cr, X(i) - 12, top + ph + 22);
    cairo_show_text(cr, label);
    cairo_move_to(cr, left - 40, Y(i) + 5);
    cairo_show_text(cr, label);
  }
  // The ideal: measured = true.
  cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, X(0), Y(0));
  cairo_line_to(cr, X(kLines - 1), Y(kLines - 1));
  cairo_stroke(cr);
  int row = 0;
  for (const Series& s : series) {
    cairo_set_source_rgba(cr, s.r, s.g, s.b, 0.18);
    // A band of one standard deviation around the mean.
    for (int i = 0; i < kLines; ++i) {
      const auto& f = s.lines[static_cast<std::size_t>(i)];
      i == 0 ? cairo_move_to(cr, X(i), Y(f.mean + f.sd))
             : cairo_line_to(cr, X(i), Y(f.mean + f.sd));
    }
    for (int i = kLines - 1; i >= 0; --i) {
      const auto& f = s.lines[static_cast<std::size_t>(i)];
      cairo_line_to(cr, X(i), Y(std::max(0.0, f.mean - f.sd)));
    }
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, s.r, s.g, s.b);
    cairo_set_line_width(cr, 3);
    for (int i = 0; i < kLines; ++i) {
      const auto& f = s.lines[static_cast<std::size_t>(i)];
      i == 0 ? cairo_move_to(cr, X(i), Y(f.mean)) : cairo_line_to(cr, X(i), Y(f.mean));
    }
    cairo_stroke(cr);
    cairo_rectangle(cr, w - right + 20, top + 20 + row * 30, 24, 6);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.2, 0.25, 0.3);
    cairo_move_to(cr, w - right + 52, top + 28 + row * 30);
    cairo_show_text(cr, s.name);
    ++row;
  }
  cairo_set_source_rgb(cr, 0.2, 0.25, 0.3);
  cairo_set_font_size(cr, 20);
  char title[128];
  std::snprintf(title, sizeof title, "测得视力与真实视力（σ = %.2f logMAR，阴影为 ±1 标准差）",
                sigma);
  cairo_move_to(cr, left, 36);
  cairo_show_text(cr, title);
  cairo_set_font_size(cr, 17);
  cairo_move_to(cr, left + pw / 2 - 40, h - 24);
  cairo_show_text(cr, "真实视力（五分记录）");
  cairo_save(cr);
  cairo_move_to(cr, 28, top + ph / 2 + 60);
  cairo_rotate(cr, -M_PI / 2);
  cairo_show_text(cr, "测得视力（平均）");
  cairo_restore(cr);
  cairo_surface_write_to_png(surface, file.c_str());
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 20000;
  double sigma = 0.05;
  unsigned seed = 1;
  std::string plot = "observer.png";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--runs")
      runs = std::atoi(argv[i + 1]);
    else if (flag == "--sigma")
      sigma = std::atof(argv[i + 1]);
    else if (flag == "--seed")
      seed = static_cast<unsigned>(std::atoi(argv[i + 1]));
    else if (flag == "--plot")
      plot = argv[i + 1];
    else {
      std::fprintf(stderr, "usage: observer_bench [--runs N] [--sigma S] [--seed N] [--plot F]\n");
      return 2;
    }
  }
  engine::Log::SetQuiet(true);
  std::mt19937 rng(seed);
  std::vector<Series> series = {
      {"E 快速检测", modeE::E, TestRule::Quick, 0.85, 0.3, 0.2, {}},
      {"C 快速检测", modeE::C, TestRule::Quick, 0.95, 0.65, 0.1, {}},
      {"E 精确检测", modeE::E, TestRule::Careful, 0.15, 0.45, 0.85, {}},
      {"C 精确检测", modeE::C, TestRule::Careful, 0.2, 0.7, 0.4, {}},
  };
  std::printf(
      "observer: cumulative normal, sigma %.3f logMAR, %d runs (and as many retests) "
      "per true line, seed %u\n\n",
      sigma, runs, seed);
  for (Series& s : series) {
    double limitSum = 0, biasSum = 0, exactSum = 0, spreadSum = 0;
    std::printf("%s\n true  mean  sd(lines)  within±1  95%%LoA(logMAR)  exact    between lines\n",
                s.name);
    for (int t = 0; t < kLines; ++t) {
      s.lines.push_back(Measure(t, s.mode, s.rule, sigma, runs, rng));
      const auto& f = s.lines.back();
      const double spread = SpreadLimit(t, s.mode, s.rule, sigma);
      // The mean measured acuity in the same 5-point notation as the true one.
      std::printf(" %.1f   %.2f  %4.2f       %5.1f%%    ±%.3f          ±%.3f   ±%.3f\n",
                  4.0 + 0.1 * t, 4.0 + 0.1 * f.mean, f.sd, 100 * f.within1, f.limit, f.exactLimit,
                  spread);
      // Lines 1..12: away from the chart's ends, which clip the measurement.
      if (t >= 1 && t <= 12) {
        limitSum += f.limit;
        biasSum += f.mean - t;
        exactSum += f.exactLimit;
        spreadSum += spread;
      }
    }
    std::printf(
        " lines 4.1-5.2: mean bias %+.2f lines, mean 95%% limit ±%.3f logMAR (exact ±%.3f; "
        "true acuity between lines ±%.3f)\n\n",
        biasSum / 12, limitSum / 12, exactSum / 12, spreadSum / 12);
  }
  Plot(series, sigma, plot);
  std::printf("plot: %s\n", plot.c_str());
  return 0;
}
