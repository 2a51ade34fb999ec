#!/usr/bin/env python3
"""The redemption tables of May to October 1991, rebuilt from the Treasury's
value files.

Writes editions/series_e/data/series_e.tsv and editions/series_ee/data/
series_ee.tsv. A bond already final holds its published value; any other
cell is the published value of the nearest later month in which the bond
steps, carried back step by step by the accrual rules; what no published
value reaches is modelled, and says why. The value files are read from
../shared/treasury-value-files beside the clone (--shared DIR names another
folder holding them). How it works and what it found:
editions/series_e/data/README.md.

  redemption_model.py                  rewrite both data files
  redemption_model.py --check          exit 1 if the data files differ from
                                       the model (77 without the value files)
  redemption_model.py --report         counts, reference figures, the rules
                                       checked on the files, leave-one-out
  redemption_model.py predict FIRST LAST [--leave-out sbYYYYMM.asc]
                                       the model's values of both series for
                                       the redemption months FIRST to LAST
                                       (YYYY-MM), in the value-file layout
  redemption_model.py --check-published
                                       hold the data files against every
                                       published final value (77 when absent)
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
E_FILE = os.path.join(ROOT, "editions", "series_e", "data", "series_e.tsv")
EE_FILE = os.path.join(ROOT, "editions", "series_ee", "data", "series_ee.tsv")
E_README = os.path.join(ROOT, "editions", "series_e", "data", "README.md")


def mi(year, month):
    """Month index: months since January of year 0."""
    return year * 12 + month - 1


def ym(index):
    return index // 12, index % 12 + 1


MONTH_NAMES = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()


def name(index):
    y, m = ym(index)
    return "%s %d" % (MONTH_NAMES[m - 1], y)


def parse_month(text):
    y, m = text.split("-")
    if len(y) != 4 or not 1 <= int(m) <= 12:
        raise ValueError(text)
    return mi(int(y), int(m))


REDEMPTION = [mi(1991, 5) + k for k in range(6)]  # tables '1'..'6'


# ---------------------------------------------------------------------------
# The value files: one line per series, redemption month and issue year;
# twelve six-digit slots of cents per $25 face, "NO PAY" or blanks.

NO_PAY = -1


def read_value_file(path):
    """[(series, redemption month, issue month, cents or NO_PAY)]."""
    out = []
    with open(path, "rb") as f:
        data = f.read().decode("ascii")
    for line in data.split("\r\n"):
        if not line or line[0] not in "EN":
            continue
        redemption = mi(int(line[1:5]), int(line[5:7]))
        year = int(line[7:11])
        body = line[11:]
        for k in range(12):
            slot = body[6 * k:6 * k + 6]
            if not slot.strip():
                continue
            out.append((line[0], redemption, mi(year, k + 1),
                        NO_PAY if slot == "NO PAY" else int(slot)))
    return out


class Published:
    """What a set of value files shows: {(series, issue): {month: cents}}."""

    def __init__(self, directory, leave_out=None):
        self.directory = directory
        self.values = {}
        self.files = {}
        for file_name in sorted(os.listdir(directory)):
            if not (file_name.startswith("sb") and file_name.endswith(".asc")):
                continue
            records = read_value_file(os.path.join(directory, file_name))
            self.files[file_name] = sorted({r for _, r, _, _ in records})
            if file_name == leave_out:
                continue
            for series, redemption, issue, cents in records:
                self.values.setdefault((series, issue), {})[redemption] = cents
        if leave_out is not None and leave_out not in self.files:
            raise SystemExit("no value file %s in %s" % (leave_out, directory))

    def at(self, series, issue, first, until):
        """The value shown for a month from first up to (not including)
        until, or None: a bond's value holds from one step to the next."""
        shown = self.values.get((series, issue), {})
        for month in range(first, until):
            if month in shown:
                return shown[month]
        return None


# ---------------------------------------------------------------------------
# Series E: when a bond steps and which maturity period it is in.

E_FIRST, E_LAST = mi(1941, 5), mi(1980, 6)
E_HORIZON = mi(1995, 4)   # published steps the rules below are known for


def e_original_months(issue):
    for last, months in [(mi(1952, 4), 120), (mi(1957, 1), 116), (mi(1959, 5), 107),
                         (mi(1965, 11), 93), (mi(1969, 5), 84), (mi(1973, 11), 70),
                         (mi(1980, 6), 60)]:
        if issue <= last:
            return months
    raise ValueError(name(issue))


def e_final(issue):
    return issue + (480 if issue <= mi(1965, 11) else 360)


def e_accrual_dates(issue):
    """Half-year anniversaries of the issue month up to original maturity,
    then half-years counted from original maturity, then final maturity (a
    shorter last period steps there)."""
    om, final = issue + e_original_months(issue), e_final(issue)
    return (list(range(issue + 6, om, 6)) + [om] + list(range(om + 6, final, 6))
            + [final])


def e_period_starts(issue):
    """The extended maturity periods: ten years each from original maturity,
    the last cut off at final maturity."""
    return list(range(issue + e_original_months(issue), e_final(issue), 120))


def e_period_rate(entered, short=False):
    """Guaranteed minimum (percent a year) of an extended maturity period by
    the month it was entered; 8.5% holds for the periods running before
    November 1982 from the first step on or after May 1981. A last period
    shorter than six months entered in March or April 1993 still earns 6%
    (the files show it for the bonds of July and August 1953)."""
    if entered < mi(1982, 11):
        return 8.5
    if entered <= mi(1986, 10):
        return 7.5
    if entered <= (mi(1993, 4) if short else mi(1993, 2)):
        return 6.0
    return 4.0


def first_on_or_after(dates, month):
    return next((d for d in dates if d >= month), None)


def e_market_base(issue):
    """The first step on or after November 1982: the market-based value
    compounds on the value there."""
    return first_on_or_after([issue] + e_accrual_dates(issue), mi(1982, 11))


def e_bonus_date(issue):
    """The step of 1991 that credits the eleven-year bonus, or None."""
    if issue < mi(1951, 1):
        return None
    # A bond final in the first half of 1991 has it in its final value.
    return first_on_or_after(e_accrual_dates(issue), mi(1991, 1))


def e_bonus_years(issue):
    """The eleven years of the bonus: from the first step on or after
    January 1980 to the step that credits it."""
    start = first_on_or_after([issue] + e_accrual_dates(issue), mi(1980, 1))
    return start, e_bonus_date(issue)


def e_guaranteed_growth(issue, start, end, extra=0.0):
    """What the guaranteed minimum, raised by extra points, multiplied a
    value by from the step start to the step end: each half-year at the rate
    of its period (7% before the first step on or after May 1981)."""
    a81 = first_on_or_after([issue] + e_accrual_dates(issue), mi(1981, 5))
    periods = e_period_starts(issue)
    growth = 1.0
    for d in range(start, end, 6):
        if d < a81:
            rate = 7.0
        else:
            ps = [p for p in periods if p <= d]
            rate = e_period_rate(ps[-1]) if ps else 8.5
        growth *= 1.0 + (rate + extra) / 200.0
    return growth


def e_market_period(issue, entered):
    """Whether a period entered November 1986 or later keeps the market-based
    value from November 1982 beside its 6% minimum: only where it was
    entered no later than five years after that value's start."""
    return (mi(1986, 11) <= entered <= mi(1993, 2)
            and entered <= e_market_base(issue) + 60)


def round_cents(x):
    """Series E values are rounded to the nearest cent."""
    return int(math.floor(x + 0.5 + 1e-9))


def ceil_cents(x):
    """Series EE values are rounded up to the next cent."""
    return int(math.ceil(x - 1e-9))


# ---------------------------------------------------------------------------
# Series EE: when a bond steps.

EE_FIRST, EE_LAST = mi(1980, 1), mi(1991, 12)   # the tables' rows
EE_MODEL_LAST = mi(1993, 2)   # the issues whose rules are known


def ee_monthly_until(issue):
    """Age in months up to which the value steps every month."""
    return 18 if mi(1980, 11) <= issue <= mi(1986, 10) else 30


def ee_original_months(issue):
    for last, months in [(mi(1980, 10), 132), (mi(1981, 4), 108), (mi(1982, 10), 96),
                         (mi(1986, 10), 120), (EE_MODEL_LAST, 144)]:
        if issue <= last:
            return months
    raise ValueError(name(issue))


def ee_accrual_ages(issue):
    """Ages in months at which the value steps once the bond can be cashed:
    every month from six months to the monthly limit, then every six."""
    limit = ee_monthly_until(issue)
    return list(range(6, limit + 1)) + list(range(limit + 6, 361, 6))


def ee_guarantee(issue):
    """Yield guaranteed from issue from five years on, percent a year."""
    return 7.5 if issue < mi(1986, 11) else 6.0


def ee_market_grid(issue):
    """The market yield of a bond is rounded to a quarter point for issues
    before May 1989, to a hundredth from then on."""
    return 0.25 if issue < mi(1989, 5) else 0.01


# ---------------------------------------------------------------------------
# Market averages. A[k] is the six-monthly average announced in November
# 1982 (k = 0) and every May and November since: 85% of the average 5-year
# Treasury yield of the six months before. A half-year of a bond earns the
# average announced last on or before the half-year began, so a bond's
# market yield after n half-years from its start s is the mean of
# A[s]..A[s+n-1], rounded to its grid. The value files fix those means only
# to within the grid, so the averages are known as intervals of the sums
# P[e] - P[s] (P[k] = A[0] + ... + A[k-1]).

MARKET0 = mi(1982, 11)
MARKET_OBS_LAST = mi(1999, 12)   # published steps read for the averages
# ... after original maturity, by the average a bond starts with: as long as
# every issue month of that start shows one value at one age.
MARKET_AFTER_OM_LAST = {0: mi(1996, 4), 1: mi(1999, 12), 2: mi(1999, 12)}


STENCIL = (-1.0, 1.0)   # the change between neighbouring averages
MARKET_SPAN = 40   # averages modelled at least: to November 2002


def market_start(month):
    return (month - MARKET0) // 6


def grid_round(x, grid):
    return math.floor(x / grid + 0.5 + 1e-9) * grid


def grid_values(value, n, grid, rounding):
    """The grid yields (percent) whose value after n half-years from $12.50
    rounds to value (cents)."""
    lo = 200.0 * (((value - 1.0) / 1250.0) ** (1.0 / n) - 1.0) - grid
    hi = 200.0 * ((value / 1250.0) ** (1.0 / n) - 1.0) + grid
    out = []
    k = int(math.floor(lo / grid))
    while k * grid <= hi:
        y = round(k * grid, 4)
        if y > 0 and rounding(1250.0 * (1.0 + y / 200.0) ** n) == value:
            out.append(y)
        k += 1
    return out


class Market:
    """The market averages as far as the published values fix them, and one
    estimate for the sums they leave open."""

    def __init__(self, published, windows=None):
        """From the Series EE values a set of files shows, or (for tests) from
        windows {(s, e): (low, high)} given outright."""
        self.windows = {}
        self.misfits = []
        if windows is not None:
            for (s, e), (lo, hi) in windows.items():
                self._add(s, e, lo, hi)
        else:
            for issue in range(MARKET0, EE_MODEL_LAST + 1):
                self._read_bond(published, issue)
        self.size = max([e for _, e in self.windows] + [MARKET_SPAN]) + 1
        for k in range(self.size - 1):
            self._add(k, k + 1, 0.0, 20.0)
        self._edges = []
        for (s, e), (lo, hi) in self.windows.items():
            self._edges.append((s, e, hi))
            self._edges.append((e, s, -lo))
        self._dist = {}
        self.estimate = self._smooth_fit()

    def _add(self, s, e, lo, hi):
        a, b = self.windows.get((s, e), (-1e9, 1e9))
        self.windows[(s, e)] = (max(a, lo), min(b, hi))

    def _read_bond(self, published, issue):
        s = market_start(issue)
        om = ee_original_months(issue)
        ages = ee_accrual_ages(issue)
        om_value = self._om_value(published, issue) if issue < mi(1986, 11) else None
        for j, age in enumerate(ages):
            t = issue + age
            if age < 60 or t > MARKET_OBS_LAST:
                continue
            nxt = issue + ages[j + 1] if j + 1 < len(ages) else t + 1
            v = published.at("N", issue, t, nxt)
            if v is None or v == NO_PAY:
                continue
            n = age // 6
            if age <= om:
                grid = ee_market_grid(issue)
                rate = ee_guarantee(issue)
                guaranteed = ceil_cents(1250.0 * (1.0 + rate / 200.0) ** n)
                if v == guaranteed:
                    # The market yield did not beat the guarantee.
                    self._add(s, s + n, -1e9, n * (rate + grid / 2.0))
                    continue
                if v < guaranteed:
                    self.misfits.append((issue, age, v))
                    continue
            elif issue < mi(1986, 11) and s <= 2 and t <= MARKET_AFTER_OM_LAST[s]:
                # After original maturity these bonds keep the market yield
                # from issue, now to the hundredth, where it beats 4% on the
                # value at maturity.
                grid = 0.01
                if om_value is None or v <= ceil_cents(om_value * 1.02 ** ((age - om) / 6.0)):
                    continue
            else:
                continue
            ys = grid_values(v, n, grid, ceil_cents)
            if not ys:
                self.misfits.append((issue, age, v))
                continue
            self._add(s, s + n, n * (min(ys) - grid / 2.0), n * (max(ys) + grid / 2.0))

    @staticmethod
    def _om_value(published, issue):
        """The value of a bond of November 1982 to October 1986 at original
        maturity, or None: shown, or else the only one its later values
        allow. It is the higher of the guarantee and the market yield, so
        one of a few figures, and no later value lies below 4% on it."""
        om = ee_original_months(issue)
        n = om // 6
        shown = published.at("N", issue, issue + om, issue + om + 6)
        if shown is not None:
            return shown
        rate = ee_guarantee(issue)
        grid = ee_market_grid(issue)
        candidates = [ceil_cents(1250.0 * (1.0 + (rate + k * grid) / 200.0) ** n)
                      for k in range(0, 41)]
        later = [(age, published.at("N", issue, issue + age, issue + age + 6))
                 for age in range(om + 6, om + 121, 6)]
        later = [(age, v) for age, v in later if v not in (None, NO_PAY)]
        if not later:
            return None
        fits = [c for c in candidates
                if all(ceil_cents(c * 1.02 ** ((age - om) / 6.0)) <= v for age, v in later)]
        return fits[0] if len(set(fits)) == 1 else None

    def _distances(self, src):
        """Shortest paths of the difference constraints from src: the
        largest P[w] - P[src] the constraints allow."""
        if src not in self._dist:
            d = [1e18] * (self.size + 1)
            d[src] = 0.0
            for _ in range(self.size + 2):
                changed = False
                for u, w, c in self._edges:
                    if d[u] + c < d[w] - 1e-12:
                        d[w] = d[u] + c
                        changed = True
                if not changed:
                    break
            else:
                raise SystemExit("the published values contradict the market model")
            self._dist[src] = d
        return self._dist[src]

    def bounds(self, s, e):
        """The interval of P[e] - P[s] the published values allow."""
        return -self._distances(e)[s], self._distances(s)[e]

    def _smooth_fit(self):
        """The smoothest averages within the constraints: least squares of
        the change from one average to the next, the constraints as a stiff
        penalty (Newton's method; the problem is piecewise quadratic).
        Penalising bends instead of changes meets the value files left out in
        turn no better, so the simpler measure stands."""
        K = self.size - 1
        rho = 1e6
        windows = [(s, e, lo, hi) for (s, e), (lo, hi) in self.windows.items()
                   if e <= K]

        def prefix(a):
            p = [0.0]
            for x in a:
                p.append(p[-1] + x)
            return p

        def cost(a):
            p = prefix(a)
            f = sum(sum(c * a[k + i] for i, c in enumerate(STENCIL)) ** 2
                    for k in range(K - len(STENCIL) + 1))
            for s, e, lo, hi in windows:
                v = p[e] - p[s]
                if v < lo:
                    f += rho * (v - lo) ** 2
                elif v > hi:
                    f += rho * (v - hi) ** 2
            return f

        a = [6.0] * K
        f = cost(a)
        for _ in range(80):
            g = [0.0] * K
            h = [[0.0] * K for _ in range(K)]
            for k in range(K - len(STENCIL) + 1):
                d = sum(c * a[k + i] for i, c in enumerate(STENCIL))
                for i, ci in enumerate(STENCIL):
                    g[k + i] += 2 * d * ci
                    for j, cj in enumerate(STENCIL):
                        h[k + i][k + j] += 2 * ci * cj
            p = prefix(a)
            for s, e, lo, hi in windows:
                v = p[e] - p[s]
                if lo <= v <= hi:
                    continue
                viol = v - lo if v < lo else v - hi
                for k in range(s, e):
                    g[k] += 2 * rho * viol
                    row = h[k]
                    for k2 in range(s, e):
                        row[k2] += 2 * rho
            for k in range(K):
                h[k][k] += 1e-9
            step = solve(h, [-x for x in g])
            t = 1.0
            while t > 1e-6:
                trial = [x + t * d for x, d in zip(a, step)]
                ft = cost(trial)
                if ft <= f:
                    break
                t /= 2
            else:
                break
            moved = max(abs(t * d) for d in step)
            a, f = trial, ft
            if moved < 1e-9:
                break
        return prefix(a)

    def mean(self, s, e, grid):
        """(known, estimate, possible) market yield of the window [s, e)
        rounded to grid: known is None where the published values leave more
        than one grid value open; possible lists those values."""
        lo, hi = self.bounds(s, e)
        n = e - s
        # A rounding interval is closed below and open above.
        first = grid_round(lo / n, grid)
        last = grid_round(hi / n - 1e-7, grid)
        possible = []
        y = first
        while y <= last + 1e-9:
            possible.append(round(y, 4))
            y += grid
        if e < len(self.estimate):
            estimate = grid_round((self.estimate[e] - self.estimate[s]) / n, grid)
        else:
            estimate = possible[-1]
        estimate = min(max(round(estimate, 4), possible[0]), possible[-1])
        return (possible[0] if len(possible) == 1 else None), estimate, possible


def solve(a, b):
    """Gaussian elimination with partial pivoting: x with a x = b."""
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for col in range(n):
        piv = max(range(col, n), key=lambda r: abs(m[r][col]))
        m[col], m[piv] = m[piv], m[col]
        pv = m[col][col]
        if abs(pv) < 1e-300:
            continue
        for r in range(col + 1, n):
            f = m[r][col] / pv
            if f:
                mr, mc = m[r], m[col]
                for c in range(col, n + 1):
                    mr[c] -= f * mc[c]
    x = [0.0] * n
    for r in range(n - 1, -1, -1):
        s = m[r][n] - sum(m[r][c] * x[c] for c in range(r + 1, n))
        x[r] = s / m[r][r] if abs(m[r][r]) > 1e-300 else 0.0
    return x


# ---------------------------------------------------------------------------
# Carrying published values back.
#
# The files show the Treasury's rounding: a maturity period (and the
# eleven-year bonus) starts from the rounded value of its first day, and
# every value in it is that value times (1 + rate/2) to the power of the
# half-years since, rounded again (a short last period takes the fraction of
# a half-year). So each period's starting value is a whole number of cents
# that the later published values fix, and one period's start fixes the
# previous period's: that is carrying back.


class Cell:
    """A model value (cents per $25 face) and where it comes from: kind is
    published, carried (steps: half-years or months back from the first
    published step), shown (another file shows that very step) or modelled
    (why: the reason)."""

    __slots__ = ("cents", "kind", "steps", "why")

    def __init__(self, cents, kind, steps=0, why=""):
        self.cents, self.kind, self.steps, self.why = cents, kind, steps, why

    def label(self):
        if self.kind == "carried":
            return "carried %d" % self.steps
        if self.kind == "modelled":
            return "modelled " + self.why
        return self.kind


def steps_between(dates, t, shown):
    """Steps from t to the nearest shown step, later ones first."""
    later = [d for d in shown if d > t]
    if later:
        return sum(1 for d in dates if t < d <= min(later))
    return sum(1 for d in dates if max(shown) < d <= t)


def integers_in(lo, hi):
    """Whole numbers x with lo <= x < hi."""
    return list(range(int(math.ceil(lo - 1e-9)), int(math.ceil(hi - 1e-9))))


class Model:
    """Both series' values as the published values of a set of files and the
    accrual rules give them: each cell with its provenance."""

    def __init__(self, published):
        self.published = published
        self.market = Market(published)
        self.ambiguous = []      # (series, issue, date, candidates)
        self.inconsistent = []   # (series, issue, date, what)
        self._schedule = None

    def whole_cents(self, series, issue, t, lo, hi):
        """The start, a whole number of cents, that the published values
        allow between lo and hi. Should two be allowed, the one nearest the
        middle (the value the published values leave most room for); should
        none be, the nearest to the middle, and the miss is recorded."""
        cands = integers_in(lo, hi)
        middle = (lo + hi) / 2.0
        if len(cands) > 1:
            self.ambiguous.append((series, issue, t, cands))
        if not cands:
            self.inconsistent.append((series, issue, t, "[%.2f, %.2f)" % (lo, hi)))
            cands = [int(round(middle))]
        return min(cands, key=lambda c: abs(c - middle))

    # -- market yields -----------------------------------------------------

    def e_market_yield(self, n, shift=0.0):
        """(yield, known) of the Series E market-based value after n
        half-years from November 1982."""
        known, estimate, _ = self.market.mean(0, n, 0.25)
        y = known if known is not None else estimate
        return y + shift, known is not None

    # -- Series E ----------------------------------------------------------

    def e_shown(self, issue, t, dates):
        later = [d for d in dates if d > t]
        return self.published.at("E", issue, t, later[0] if later else t + 10 ** 6)

    def e_cell(self, issue, t):
        """The value of a Series E bond at its accrual date t."""
        dates = e_accrual_dates(issue)
        final = dates[-1]
        if t >= final:
            v = self.published.at("E", issue, final, final + 10 ** 6)
            if v is not None:
                return Cell(v, "published")
            return Cell(0, "modelled", why="final")
        shown = self.e_shown(issue, t, dates)
        if shown is not None:
            return Cell(shown, "shown")
        periods = e_period_starts(issue)
        bonus = e_bonus_date(issue)
        events = sorted(set(periods) | ({bonus} if bonus else set()))
        first = max(e for e in events if e <= t)
        segs = [e for e in events if e >= first and e <= min(E_HORIZON, final)]
        if not segs:
            return Cell(0, "modelled", why="unpublished")

        def entered(e):
            return max(p for p in periods if p <= e)

        def growth(e):
            """1 + half the yearly rate of the period the segment lies in."""
            p = entered(e)
            return 1.0 + e_period_rate(p, short=final - p < 6) / 200.0

        def seg_dates(j):
            end = segs[j + 1] if j + 1 < len(segs) else final + 1
            return [d for d in dates if segs[j] <= d < end or (d == final and j == len(segs) - 1)]

        # The first period on the way that a published step reaches.
        j = 0
        while True:
            if e_market_period(issue, entered(segs[j])):
                return self.e_market_cell(issue, t, dates, entered(segs[j]), bonus)
            obs = [(d, self.e_shown(issue, d, dates)) for d in seg_dates(j)
                   if d != t and d <= E_HORIZON]
            obs = [(d, v) for d, v in obs if v is not None]
            if obs:
                break
            if j + 1 >= len(segs):
                return Cell(0, "modelled", why="unpublished")
            j += 1
        base = segs[j]
        g = growth(base)
        lo, hi = -1e18, 1e18
        for d, v in obs:
            f = g ** ((d - base) / 6.0)
            lo, hi = max(lo, (v - 0.5) / f), min(hi, (v + 0.5) / f)
        b = self.whole_cents("E", issue, t, lo, hi)
        steps = steps_between(dates, t, [d for d, _ in obs])
        # Back period by period to the one the date lies in.
        modelled = ""
        for m in range(j - 1, -1, -1):
            gm = growth(segs[m])
            fm = gm ** ((segs[m + 1] - segs[m]) / 6.0)
            if segs[m + 1] == bonus:
                # The bonus raised the value there; undo it by its estimate.
                b = b / self.e_bonus_factor(issue) / fm
                modelled = "bonus"
                continue
            if modelled:
                b = b / fm
                continue
            b = self.whole_cents("E", issue, t, (b - 0.5) / fm, (b + 0.5) / fm)
        g0 = growth(segs[0])
        cents = round_cents(b * g0 ** ((t - segs[0]) / 6.0))
        if modelled:
            return Cell(cents, "modelled", why=modelled)
        cell = Cell(cents, "carried", steps)
        return self.e_check_market(issue, t, segs[0], entered(segs[0]), b, cell)

    def e_bonus_factor(self, issue):
        """Estimate of what the eleven-year bonus multiplied the value by:
        every half-year of the eleven years at its guaranteed rate plus a
        half point, against the rate alone."""
        start, end = e_bonus_years(issue)
        return e_guaranteed_growth(issue, start, end, 0.5) / e_guaranteed_growth(issue, start, end)

    def e_check_market(self, issue, t, base, entered, b, cell):
        """A bond in a period entered before November 1982 earns the market
        yield where it beats 8.5%. Where the yields of 1991 are estimates, the
        cell is modelled if a quarter point more would change it."""
        if e_period_rate(entered) != 8.5:
            return cell
        mb = e_market_base(issue)
        n = (t - mb) // 6
        if n < 10:
            return cell
        g = 1.0 + 8.5 / 200.0
        start = round_cents(b * g ** ((mb - base) / 6.0)) if mb >= base else None
        for shift in (0.0, 0.25):
            y, known = self.e_market_yield(n, shift)
            if known and shift:
                break
            if start is None:
                worst = y > 8.5
            else:
                worst = round_cents(start * (1.0 + y / 200.0) ** n) > cell.cents
            if worst:
                return Cell(cell.cents if shift else round_cents(start * (1.0 + y / 200.0) ** n),
                            "modelled", why="market")
        return cell

    def e_market_cell(self, issue, t, dates, entered, bonus):
        """Bonds that entered a 6% period from November 1986 up to five years
        after their market-based value began keep that value: the higher of
        it and 6% on the period's start (on the bonus from its credit)."""
        mb = e_market_base(issue)
        end = min(entered + 120, dates[-1])
        obs = []
        for d in dates:
            if entered < d < end and d != t and (d - mb) // 6 <= 23 and d <= E_HORIZON:
                v = self.e_shown(issue, d, dates)
                if v is not None:
                    obs.append((d, v))
        if not obs:
            return Cell(0, "modelled", why="unpublished")

        def factor(d, shift=0.0):
            n = (d - mb) // 6
            y, known = self.e_market_yield(n, shift)
            return (1.0 + y / 200.0) ** n, known

        # The 6% part, from the bonus on where the bond has one.
        gbase = bonus if bonus and bonus > entered else entered
        linked = bonus is not None and bonus == gbase
        if linked:
            start, _ = e_bonus_years(issue)
            # The bonus credited the value of 1980 grown at the raised
            # minimum for the eleven years; the same value grew at the
            # minimum alone to the market-based value's start. The files meet
            # this within a cent of that start.
            link = e_guaranteed_growth(issue, start, mb) / e_guaranteed_growth(issue, start, bonus, 0.5)

        def six_percent_base(u, chosen=False):
            """The whole-cent value the 6% part grows from, given the
            market-based start u: fixed by the steps the market-based value
            stays under (for the start chosen, as any start is: recorded
            where not one cent fits)."""
            rest = [(d, v) for d, v in obs if round_cents(u * factor(d)[0]) < v and d > gbase]
            if not rest:
                return None
            lo, hi = -1e18, 1e18
            for d, v in rest:
                f = 1.03 ** ((d - gbase) / 6.0)
                lo, hi = max(lo, (v - 0.5) / f), min(hi, (v + 0.5) / f)
            if chosen:
                return self.whole_cents("E", issue, t, lo, hi)
            cands = integers_in(lo, hi)
            return cands[0] if len(cands) == 1 else None

        def explained(u, gb):
            """How many published steps the higher of the two values meets."""
            hits = 0
            for d, v in obs:
                m = round_cents(u * factor(d)[0])
                if gb is not None and d > gbase:
                    m = max(m, round_cents(gb * 1.03 ** ((d - gbase) / 6.0)))
                hits += m == v
            return hits

        # Every start that puts one step on the market-based value, and where
        # the bonus links them, every start the 6% part's base implies; the
        # one that meets the most steps, the bonus deciding between equals.
        cands = set()
        for d0, v0 in obs:
            f0, _ = factor(d0)
            cands.update(integers_in((v0 - 0.5) / f0, (v0 + 0.5) / f0))
            if linked and d0 > gbase:
                f = 1.03 ** ((d0 - gbase) / 6.0)
                cands.update(round_cents(g * link) for g in integers_in((v0 - 0.5) / f, (v0 + 0.5) / f))
        best = None
        for u in sorted(cands):
            if any(round_cents(u * factor(d)[0]) > v for d, v in obs):
                continue
            gb = six_percent_base(u)
            off = abs(u - gb * link) if linked and gb is not None else 0.0
            key = (-explained(u, gb), off)
            if best is None or key < best[0]:
                best = (key, u)
        if best is None:
            # No start fits: the market-based value lay below the 6% value
            # at every published step. Taken as high as that allows.
            u = min((v + 0.5) / factor(d)[0] for d, v in obs) - 0.5
        else:
            u = best[1]
        gb = six_percent_base(u, chosen=True)
        steps = steps_between(dates, t, [d for d, _ in obs])
        values, before_bonus = [], False
        for shift in (0.0, -0.25, 0.25):
            f, known = factor(t, shift)
            m = round_cents(u * f)
            if gb is not None:
                gfac = 1.03 ** ((t - gbase) / 6.0)
                if t < gbase:
                    gfac /= self.e_bonus_factor(issue)
                g = round_cents(gb * gfac)
                before_bonus |= t < gbase and g > m
                m = max(m, g)
            values.append(m)
            if known:
                break
        if len(set(values)) > 1:
            return Cell(values[0], "modelled", why="market")
        if before_bonus:
            return Cell(values[0], "modelled", why="bonus")
        return Cell(values[0], "carried", steps)

    # -- Series EE ---------------------------------------------------------

    def ee_shown(self, issue, t):
        ages = ee_accrual_ages(issue)
        later = [issue + a for a in ages if issue + a > t]
        return self.published.at("N", issue, t, later[0] if later else t + 10 ** 6)

    def ee_schedule(self):
        """Bonds issued from November 1986 to February 1993 are worth, up to
        five years, a value by age alone: the files show it for every age."""
        if self._schedule is None:
            sched = {}
            for issue in range(mi(1986, 11), EE_MODEL_LAST + 1):
                for age in range(6, 60):
                    v = self.published.at("N", issue, issue + age, issue + age + 1)
                    if v is not None and v != NO_PAY:
                        sched.setdefault(age, set()).add(v)
            for age, vs in sched.items():
                if len(vs) != 1:
                    self.inconsistent.append(("N", None, age, "schedule %s" % sorted(vs)))
            self._schedule = {age: min(vs) for age, vs in sched.items()}
        return self._schedule

    def ee_steps_to_shown(self, issue, t):
        """Steps from accrual date t to the bond's first later step a file
        shows, or None."""
        steps = 0
        for a in ee_accrual_ages(issue):
            d = issue + a
            if d <= t:
                continue
            steps += 1
            if self.ee_shown(issue, d) is not None:
                return steps
        return None

    def ee_market_value(self, issue, n, shift=0.0, grid=None):
        """(cents, known) of the market yield from issue after n half-years,
        rounded to grid (by default the grid of the bond's issue)."""
        s = market_start(issue)
        grid = grid or ee_market_grid(issue)
        known, estimate, _ = self.market.mean(s, s + n, grid)
        y = (known if known is not None else estimate) + shift
        return ceil_cents(1250.0 * (1.0 + y / 200.0) ** n), known is not None

    def ee_cell(self, issue, t):
        """The value of a Series EE bond issued before March 1993 whose last
        step on or before some month is t (t < issue + 6: not yet cashable)."""
        age = t - issue
        if age < 6:
            return Cell(NO_PAY, "published")
        shown = self.ee_shown(issue, t)
        if shown is not None:
            return Cell(shown, "shown")
        steps = self.ee_steps_to_shown(issue, t)
        om = ee_original_months(issue)
        if issue >= mi(1986, 11) and age < 60:
            sched = self.ee_schedule()
            if age in sched and steps is not None:
                return Cell(sched[age], "carried", steps)
            return Cell(0, "modelled", why="unpublished")
        if issue < mi(1982, 11):
            return self.ee_early_cell(issue, t, steps)
        if t > MARKET_OBS_LAST:
            return Cell(0, "modelled", why="unpublished")
        if age < 60:
            # Bonds of November 1982 to October 1986 under five years: a
            # schedule no file shows. Taken as the later schedule's yield
            # at that age scaled to their 7.5% guarantee.
            sched = self.ee_schedule()
            y = 200.0 * ((sched[age] / 1250.0) ** (6.0 / age) - 1.0) * 7.5 / 6.0
            return Cell(ceil_cents(1250.0 * (1.0 + y / 200.0) ** (age / 6.0)),
                        "modelled", why="schedule")
        n = age // 6
        if age <= om:
            guaranteed = ceil_cents(1250.0 * (1.0 + ee_guarantee(issue) / 200.0) ** n)
            values = []
            for shift in (0.0, -0.25, 0.25):
                m, known = self.ee_market_value(issue, n, shift)
                values.append(max(guaranteed, m))
                if known:
                    break
            if len(set(values)) > 1 or steps is None:
                return Cell(values[0], "modelled", why="market")
            return Cell(values[0], "carried", steps)
        if issue >= mi(1986, 11):
            return Cell(0, "modelled", why="unpublished")
        # After original maturity (bonds of November 1982 to October 1986):
        # the market yield from issue (to the hundredth for those that start
        # with one of the first three averages, as the files show), at least
        # 4% on the value at maturity.
        at_om = self.ee_cell(issue, issue + om)
        m, known = self.ee_market_value(issue, n, grid=0.01 if market_start(issue) <= 2 else None)
        chain = ceil_cents(at_om.cents * 1.02 ** ((age - om) / 6.0))
        cents = max(m, chain)
        if not known or at_om.kind == "modelled" or steps is None:
            return Cell(cents, "modelled", why="market")
        return Cell(cents, "carried", steps)

    def ee_early_cell(self, issue, t, steps):
        """Bonds of 1980 to October 1982: from original maturity on, 6% a
        year on the value at maturity (rounded up, like every EE value)."""
        age = t - issue
        om = ee_original_months(issue)
        start = issue + om
        obs = []
        for a in ee_accrual_ages(issue):
            d = issue + a
            if start < d <= start + 120 and d > t:
                v = self.ee_shown(issue, d)
                if v is not None:
                    obs.append((d, v))
        if not obs:
            return Cell(0, "modelled", why="unpublished")
        lo, hi = -1e18, 1e18
        for d, v in obs:
            f = 1.03 ** ((d - start) / 6.0)
            lo, hi = max(lo, (v - 1.0) / f), min(hi, v / f)
        b = self.whole_cents("N", issue, t, lo + 1e-9, hi + 1e-9)
        if age >= om:
            return Cell(ceil_cents(b * 1.03 ** ((age - om) / 6.0)), "carried", steps)
        # Before maturity no file reaches the rule: carried back at the
        # bond's own average yield from issue to maturity.
        y = (b / 1250.0) ** (6.0 / om)
        return Cell(ceil_cents(b / y ** ((om - age) / 6.0)), "modelled", why="maturity")

    # -- any month ---------------------------------------------------------

    def e_value_at(self, issue, month):
        """The Series E bond's value in a redemption month."""
        dates = [d for d in e_accrual_dates(issue) if d <= month]
        if not dates:
            return Cell(1875, "published")   # the price
        return self.fallback("E", issue, dates[-1], self.e_cell(issue, dates[-1]))

    def ee_value_at(self, issue, month):
        ages = [a for a in ee_accrual_ages(issue) if a <= month - issue]
        if not ages:
            return Cell(NO_PAY, "published")
        t = issue + ages[-1]
        return self.fallback("N", issue, t, self.ee_cell(issue, t))

    def fallback(self, series, issue, t, cell):
        """Where the rules known here do not reach (steps after April 1995
        that no file shows): the geometric mean of the shown steps around."""
        if cell.cents > 0 or cell.cents == NO_PAY:
            return cell
        if series == "E":
            dates = e_accrual_dates(issue)
            shown = lambda d: self.e_shown(issue, d, dates)
        else:
            dates = [issue + a for a in ee_accrual_ages(issue)]
            shown = lambda d: self.ee_shown(issue, d)
        k = dates.index(t)
        before = next(((j, shown(dates[j])) for j in range(k - 1, -1, -1)
                       if shown(dates[j]) not in (None, NO_PAY)), None)
        after = next(((j, shown(dates[j])) for j in range(k + 1, len(dates))
                      if shown(dates[j]) is not None), None)
        if before and after:
            (j0, v0), (j1, v1) = before, after
            v = v0 * (v1 / v0) ** ((k - j0) / (j1 - j0))
        elif after:
            v = after[1]
        elif before:
            v = before[1]
        else:
            v = 0
        return Cell(round_cents(v), "modelled", why="interpolated")


# ---------------------------------------------------------------------------
# The tables.

# The reference figures: a check on the model, never an input.
E_REFERENCE = {  # issue month -> (May 1991, Oct 1991), per $25 face
    mi(1941, 1): (90.59, 90.59), mi(1941, 5): (90.59, 90.59),
    mi(1941, 12): (94.35, 94.35), mi(1952, 1): (157.03, 163.70),
    mi(1965, 6): (95.29, 98.40), mi(1980, 1): (45.49, 47.20),
    mi(1980, 6): (42.01, 45.95), mi(1980, 12): (42.01, 45.95),
}
E_1970_MAY = [83.40, 78.68, 80.59, 80.59, 80.59, 80.97, 81.77, 76.77, 79.00, 79.00, 79.00, 79.18]
E_MIN, E_MAX = 42.01, 166.61
EE_REFERENCE = {  # issue month -> (May 1991, Oct 1991), per $50 face
    mi(1980, 1): (64.24, 66.18), mi(1985, 1): (38.90, 40.36),
    mi(1989, 1): (27.90, 28.16), mi(1990, 11): (25.52, 25.98),
    mi(1990, 12): (0.00, 25.88), mi(1991, 4): (0.00, 25.52),
    mi(1991, 5): (0.00, 0.00), mi(1991, 12): (0.00, 0.00),
}
EE_1989_MAY = [27.90, 27.76, 27.64, 27.52, 27.40, 27.28, 27.16, 27.04, 26.92, 26.80, 26.70, 26.58]


def reference_figures():
    """[(series, issue, table index, figure)]: the figures the tables are
    known to hold: the telling rows, the two issue years of table '1', and
    for Series EE the rule of the first six months (0.00 after R minus six
    months, 25.52 at R minus six months)."""
    figures = {}
    for series, table, year, may_year in (("E", E_REFERENCE, 1970, E_1970_MAY),
                                          ("EE", EE_REFERENCE, 1989, EE_1989_MAY)):
        for issue, (may, octo) in table.items():
            figures[(series, issue, 0)] = may
            figures[(series, issue, 5)] = octo
        for m, v in enumerate(may_year, start=1):
            figures.setdefault((series, mi(year, m), 0), v)
    for k, r in enumerate(REDEMPTION):
        figures.setdefault(("EE", r - 6, k), 25.52)
        for issue in range(r - 5, EE_LAST + 1):
            figures.setdefault(("EE", issue, k), 0.00)
    return [(s, i, k, v) for (s, i, k), v in sorted(figures.items())]


def table_date_e(issue, month):
    return max(d for d in e_accrual_dates(issue) if d <= month)


def table_date_ee(issue, month):
    ages = [a for a in ee_accrual_ages(issue) if a <= month - issue]
    return issue + ages[-1] if ages else None


def dollars(series, cents):
    """A cell's table figure: per $25 for Series E, per $50 for Series EE."""
    if cents == NO_PAY:
        return 0.0
    return round(cents * (2 if series == "EE" else 1) / 100.0, 2)


class Tables:
    """Both editions' six tables: {issue: [Cell x 6]} per series, the dates
    the cells hold, and the reference figures held against them."""

    def __init__(self, model):
        self.model = model
        self.rows = {"E": {}, "EE": {}}
        self.dates = {"E": {}, "EE": {}}
        for issue in range(E_FIRST, E_LAST + 1):
            ds = [table_date_e(issue, r) for r in REDEMPTION]
            self.dates["E"][issue] = ds
            self.rows["E"][issue] = [model.e_cell(issue, d) for d in ds]
        for issue in range(EE_FIRST, EE_LAST + 1):
            ds = [table_date_ee(issue, r) for r in REDEMPTION]
            self.dates["EE"][issue] = ds
            self.rows["EE"][issue] = [model.ee_cell(issue, d) if d else Cell(NO_PAY, "published")
                                      for d in ds]
        self.checks = []   # (series, issue, k, figure, model figure)
        for series, issue, k, figure in reference_figures():
            row = self.row_of(series, issue)
            ds = self.dates[series][row]
            got = dollars(series, self.rows[series][row][k].cents)
            self.checks.append((series, issue, k, figure, got))
            if abs(got - figure) > 0.001:
                # The reference figure stands, in every table the step holds.
                for k2 in range(6):
                    if ds[k2] == ds[k]:
                        cents = int(round(figure * 100 / (2 if series == "EE" else 1)))
                        self.rows[series][row][k2] = Cell(cents, "reference")

    @staticmethod
    def row_of(series, issue):
        """The bond whose row an issue month repeats (Series E rows before
        May 1941 and after June 1980)."""
        if series == "E":
            return min(max(issue, E_FIRST), E_LAST)
        return issue

    def figures(self, series):
        """{issue month of every table row: [six figures]}."""
        first, last = (mi(1941, 1), mi(1980, 12)) if series == "E" else (EE_FIRST, EE_LAST)
        return {i: [dollars(series, c.cents) for c in self.rows[series][self.row_of(series, i)]]
                for i in range(first, last + 1)}

    def labels(self, series):
        first, last = (mi(1941, 1), mi(1980, 12)) if series == "E" else (EE_FIRST, EE_LAST)
        return {i: [c.label() for c in self.rows[series][self.row_of(series, i)]]
                for i in range(first, last + 1)}

    def counts(self, series):
        """Cells of every table row by provenance, modelled by reason."""
        out = {}
        for labels in self.labels(series).values():
            for label in labels:
                kind = label.split()[0] if not label.startswith("modelled") else label
                out[kind] = out.get(kind, 0) + 1
        return out


# ---------------------------------------------------------------------------
# The data files.

E_TITLE = "Series E redemption values per $25 face, redemption months May to October 1991"
EE_TITLE = "Series EE redemption values per $50 face, redemption months May to October 1991"


def row_label(labels):
    """One label for the six cells, or the six in table order."""
    return labels[0] if len(set(labels)) == 1 else ", ".join(labels)


def render(series, tables):
    title = E_TITLE if series == "E" else EE_TITLE
    lines = [
        "# %s" % title,
        "# Written by tools/redemption_model.py from the Treasury's value files; see README.md.",
        "# provenance, per cell (one label for the row when all six agree, else six",
        "# in table order, comma separated): published = taken as it stands (final;",
        "# for Series EE also the 0.00 of a bond not yet cashable); carried N = the",
        "# published value N steps later carried back by the accrual rules;",
        "# modelled WHY = no published value reaches it (README.md: why);",
        "# reference = the model misses a reference figure, which stands.",
        "year\tmonth\tmay1991\tjun1991\tjul1991\taug1991\tsep1991\toct1991\tprovenance",
    ]
    figures, labels = tables.figures(series), tables.labels(series)
    for i in sorted(figures, reverse=True):
        y, m = ym(i)
        vals = "\t".join("%.2f" % v for v in figures[i])
        lines.append("%d\t%d\t%s\t%s" % (y, m, vals, row_label(labels[i])))
    return "\n".join(lines) + "\n"


def read_data_file(path):
    """{issue month: ([six figures], [six labels])} of a data file."""
    rows = {}
    with open(path) as f:
        for line in f:
            if line.startswith("#") or line.startswith("year\t") or not line.strip():
                continue
            fields = line.rstrip("\n").split("\t")
            labels = fields[8].split(", ")
            rows[mi(int(fields[0]), int(fields[1]))] = (
                [float(v) for v in fields[2:8]], labels * 6 if len(labels) == 1 else labels)
    return rows


def check_published(shared):
    """Holds the data files against the published values: every cell of a
    Series E bond already final holds its final value, labelled published;
    no cell exceeds a later published value of its bond; the reference
    figures are in the tables. Returns the faults."""
    published = Published(os.path.join(shared, "treasury-value-files"))
    faults = []
    for series, path in (("E", E_FILE), ("EE", EE_FILE)):
        rows = read_data_file(path)
        letter = "E" if series == "E" else "N"
        for i, (vals, labels) in sorted(rows.items()):
            bond = Tables.row_of(series, i)
            shown = published.values.get((letter, bond), {})
            later = [v for v in shown.values() if v != NO_PAY]
            for k, r in enumerate(REDEMPTION):
                if series == "E" and e_final(bond) <= r:
                    final = published.at("E", bond, e_final(bond), e_final(bond) + 10 ** 6)
                    if final is None or vals[k] != dollars(series, final) or labels[k] != "published":
                        faults.append("%s %s table %d: %.2f %s, final value %s"
                                      % (series, name(i), k + 1, vals[k], labels[k],
                                         "none" if final is None else "%.2f" % (final / 100.0)))
                if later and vals[k] > dollars(series, max(later)) + 1e-9:
                    faults.append("%s %s table %d: %.2f above every later value"
                                  % (series, name(i), k + 1, vals[k]))
        for s, issue, k, figure in reference_figures():
            if s == series and abs(rows[issue][0][k] - figure) > 0.001:
                faults.append("%s %s table %d: reference %.2f not held" % (s, name(issue), k + 1, figure))
    june_2016 = os.path.join(shared, "treasury-values-june-2016.tsv")
    if os.path.exists(june_2016):
        faults += check_june_2016(june_2016)
    return faults


def check_june_2016(path):
    """No 1991 figure exceeds the value its bond stopped at by June 2016."""
    stopped = {}
    with open(path) as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if line.startswith("#") or len(fields) != 5 or fields[0] == "series":
                continue
            per = 2.0 if fields[0] == "EE" else 1.0
            if fields[4] == "final":
                stopped[(fields[0], mi(int(fields[1]), int(fields[2])))] = float(fields[3]) * per
    faults = []
    for series, path_ in (("E", E_FILE), ("EE", EE_FILE)):
        for i, (vals, _) in read_data_file(path_).items():
            top = stopped.get((series, Tables.row_of(series, i)))
            if top is not None and max(vals) > top + 1e-9:
                faults.append("%s %s: %.2f above the value it stopped at, %.2f"
                              % (series, name(i), max(vals), top))
    return faults


# ---------------------------------------------------------------------------
# Predictions in the value-file layout, and how well they meet a file left
# out of the model.

def predict_records(model, first, last):
    """{(series letter, month, issue): cents or NO_PAY} of the model."""
    out = {}
    for r in range(first, last + 1):
        for issue in range(E_FIRST, E_LAST + 1):
            out[("E", r, issue)] = model.e_value_at(issue, r).cents
        for issue in range(EE_FIRST, min(r, EE_MODEL_LAST) + 1):
            out[("N", r, issue)] = model.ee_value_at(issue, r).cents
    return out


def value_file_text(records, first, last):
    """The records in the value-file layout: series by series, month by
    month, issue years newest first; a line ends after its last slot."""
    lines = []
    for letter in ("E", "N"):
        for r in range(first, last + 1):
            years = sorted({ym(i)[0] for (s, m, i) in records if s == letter and m == r},
                           reverse=True)
            for year in years:
                slots = []
                for month in range(1, 13):
                    v = records.get((letter, r, mi(year, month)))
                    slots.append("      " if v is None else "NO PAY" if v == NO_PAY
                                 else "%06d" % v)
                while slots and slots[-1] == "      ":
                    slots.pop()
                y, m = ym(r)
                lines.append("%s%04d%02d%04d%s" % (letter, y, m, year, "".join(slots)))
    return "".join(line + "\r\n" for line in lines)


def leave_one_out(shared, file_name):
    """The file's months predicted from every other file: (cells, exact,
    mean and largest error in percent, worst cells)."""
    directory = os.path.join(shared, "treasury-value-files")
    model = Model(Published(directory, leave_out=file_name))
    truth = [r for r in read_value_file(os.path.join(directory, file_name))
             if (r[0] == "E" and E_FIRST <= r[2] <= E_LAST)
             or (r[0] == "N" and EE_FIRST <= r[2] <= EE_MODEL_LAST)]
    months = sorted({r for _, r, _, _ in truth})
    got = predict_records(model, months[0], months[-1])
    errors = []
    for series, r, issue, cents in truth:
        p = got.get((series, r, issue))
        if p == cents:
            errors.append((0.0, series, r, issue, cents, p))
        elif cents == NO_PAY or p in (None, NO_PAY):
            errors.append((100.0, series, r, issue, cents, p))
        else:
            errors.append((abs(p / cents - 1.0) * 100.0, series, r, issue, cents, p))
    exact = sum(1 for e in errors if e[0] == 0.0)
    mean = sum(e[0] for e in errors) / len(errors)
    return len(errors), exact, mean, max(e[0] for e in errors), sorted(errors, reverse=True)[:5]


# ---------------------------------------------------------------------------
# What the files show of the rules, counted.

def verify_rules(published):
    """Counts of published steps that meet each rule found in the files:
    [(rule, fits, tried)]."""
    out = []
    # A value changes only in a month the calendar of its series steps in.
    for series, letter, first, last, steps in (
            ("E", "E", E_FIRST, E_LAST, e_accrual_dates),
            ("EE", "N", EE_FIRST, EE_MODEL_LAST,
             lambda i: [i + a for a in ee_accrual_ages(i)])):
        fits = tried = 0
        for (s, issue), shown in published.values.items():
            if s != letter or not first <= issue <= last:
                continue
            dates = set(steps(issue))
            for month in shown:
                if month - 1 in shown:
                    tried += 1
                    fits += shown[month] == shown[month - 1] or month in dates
        out.append(("Series %s: values change only in the months the bond steps in" % series,
                    fits, tried))
    # Series E: a period (or the bonus) starts from a whole number of cents,
    # every later value rounded to the nearest cent from it.
    fits = tried = 0
    for issue in range(mi(1951, 5), E_LAST + 1):
        dates = e_accrual_dates(issue)
        final = dates[-1]
        starts = e_period_starts(issue)
        bonus = e_bonus_date(issue)
        events = sorted(set(starts) | ({bonus} if bonus else set()))
        for k, e in enumerate(events):
            end = min(events[k + 1] if k + 1 < len(events) else final, E_HORIZON)
            p = max(s for s in starts if s <= e)
            if e > E_HORIZON or e_market_period(issue, p):
                continue
            g = 1.0 + e_period_rate(p, short=final - p < 6) / 200.0
            obs = []
            for d in dates:
                if e < d <= end:
                    nxt = next((x for x in dates if x > d), d + 10 ** 6)
                    v = published.at("E", issue, d, nxt)
                    if v is not None:
                        obs.append(((d - e) / 6.0, v))
            if len(obs) < 2:
                continue
            lo, hi = -1e18, 1e18
            for k2, v in obs:
                lo, hi = max(lo, (v - 0.5) / g ** k2), min(hi, (v + 0.5) / g ** k2)
            tried += len(obs)
            if integers_in(lo, hi):
                fits += len(obs)
    out.append(("Series E: steps of a period from its whole-cent start, to the nearest cent",
                fits, tried))
    # Series EE: 6% on the value at maturity, rounded up.
    fits = tried = 0
    for issue in range(EE_FIRST, mi(1982, 11)):
        om = ee_original_months(issue)
        obs = []
        for a in ee_accrual_ages(issue):
            if om < a <= om + 120:
                t = issue + a
                v = published.at("N", issue, t, t + 6)
                if v is not None:
                    obs.append(((a - om) / 6.0, v))
        lo, hi = -1e18, 1e18
        for k, v in obs:
            lo, hi = max(lo, (v - 1.0) / 1.03 ** k), min(hi, v / 1.03 ** k)
        tried += len(obs)
        if obs and integers_in(lo + 1e-9, hi + 1e-9):
            fits += len(obs)
    out.append(("Series EE of 1980 to 1982: 6% on the whole-cent value at maturity, rounded up",
                fits, tried))
    # Series EE from November 1986: one value per age up to five years.
    ages = {}
    for issue in range(mi(1986, 11), EE_MODEL_LAST + 1):
        for age in range(6, 60):
            v = published.at("N", issue, issue + age, issue + age + 1)
            if v is not None and v != NO_PAY:
                ages.setdefault(age, []).append(v)
    fits = sum(len(vs) for vs in ages.values() if len(set(vs)) == 1)
    out.append(("Series EE from November 1986: one value for each age from 6 to 59 months",
                fits, sum(len(vs) for vs in ages.values())))
    # Series EE of November 1982 on, from five years: the higher of the
    # guarantee and the market yield, both from $12.50, rounded up.
    market = Market(published)
    fits = sum(1 for _ in market.windows) - (market.size - 1)
    out.append(("Series EE: sums of six-monthly averages fixed by the market yields, none "
                "contradicting another", fits, fits + len(market.misfits)))
    # Not yet cashable: NO PAY under six months, a value from six on.
    fits = tried = 0
    for (series, issue), shown in published.values.items():
        if series != "N" or issue > EE_MODEL_LAST:
            continue
        for month, v in shown.items():
            tried += 1
            fits += (v == NO_PAY) == (month - issue < 6)
    out.append(("Series EE: NO PAY exactly under six months", fits, tried))
    return out


def describe_counts(series, tables):
    counts = tables.counts(series)
    total = sum(counts.values())
    modelled = {k.split()[1]: v for k, v in counts.items() if k.startswith("modelled")}
    parts = ["%s published" % thousands(counts.get("published", 0)),
             "%s carried" % thousands(counts.get("carried", 0))]
    if modelled:
        parts.append("%s modelled (%s)" % (
            thousands(sum(modelled.values())),
            ", ".join("%d %s" % (v, k) for k, v in sorted(modelled.items(), key=lambda kv: -kv[1]))))
    parts.append("%d reference" % counts.get("reference", 0))
    return "%s, %s cells: %s." % ("Series E" if series == "E" else "Series EE",
                                  thousands(total), ", ".join(parts))


def thousands(n):
    return "{:,}".format(n)


def describe_steps(series, tables):
    steps = {}
    for labels in tables.labels(series).values():
        for label in labels:
            if label.startswith("carried"):
                n = int(label.split()[1])
                steps[n] = steps.get(n, 0) + 1
    return "Carried %s cells by steps: %s." % (
        "Series E" if series == "E" else "Series EE",
        ", ".join("%d %s %s" % (n, "step" if n == 1 else "steps", thousands(c))
                  for n, c in sorted(steps.items())))


def readme_figures(tables, leave_outs):
    """The sentences the data README must state, as the model computes them."""
    checks = tables.checks
    exact = sum(1 for c in checks if abs(c[3] - c[4]) < 0.001)
    out = [describe_counts("E", tables), describe_counts("EE", tables),
           describe_steps("E", tables), describe_steps("EE", tables),
           "%d of the %d reference figures come out exact." % (exact, len(checks))]
    for rule, fits, tried in verify_rules(tables.model.published):
        out.append("- %s: %s of %s." % (rule, thousands(fits), thousands(tried)))
    for file_name, (n, ok, mean, high, _) in leave_outs.items():
        out.append("%s left out: %s cells, %s exact (%.2f%%), mean error %.4f%%, at most %.3f%%."
                   % (file_name, thousands(n), thousands(ok), 100.0 * ok / n, mean, high))
    return out


LEAVE_OUT_FILES = ("sb199211.asc", "sb199305.asc")


def stated_facts(tables):
    """The known facts of the six tables of each edition: (label, holds)."""
    e, ee = tables.figures("E"), tables.figures("EE")
    out = []
    out.append(("Series E: January to May 1941 hold 90.59",
                all(v == 90.59 for m in range(1, 6) for v in e[mi(1941, m)])))
    out.append(("Series E: July to December 1980 repeat June 1980",
                all(e[mi(1980, m)] == e[mi(1980, 6)] for m in range(7, 13))))
    for series, t, lo, hi in (("E", e, 58, 66), ("EE", ee, 42, 44)):
        changes = [sum(1 for r in t.values() if r[k] != r[k + 1]) for k in range(5)]
        out.append(("Series %s: neighbouring tables differ in %d to %d rows (%s)"
                    % (series, lo, hi, ", ".join(map(str, changes))),
                    all(lo <= c <= hi for c in changes)))
        out.append(("Series %s: no value falls from one table to the next" % series,
                    all(r[k] <= r[k + 1] for r in t.values() for k in range(5))))
    allv = [v for r in e.values() for v in r]
    out.append(("Series E: smallest 42.01, largest 166.61 (%.2f, %.2f)" % (min(allv), max(allv)),
                min(allv) == E_MIN and max(allv) == E_MAX))
    return out


def report(shared, model, tables):
    print("Value files: %d, %d months" % (len(model.published.files),
                                          sum(len(m) for m in model.published.files.values())))
    print("\nRules the files show (published steps that meet them):")
    for rule, fits, tried in verify_rules(model.published):
        print("  %-78s %5d of %5d" % (rule, fits, tried))
    print("\nProvenance:")
    for series in ("E", "EE"):
        print("  " + describe_counts(series, tables))
        print("  " + describe_steps(series, tables))
    print("  rounding ambiguous: %d; no cent rounds forward: %d"
          % (len(model.ambiguous), len(model.inconsistent)))
    print("\nMarket yields of the 1991 steps (estimate, what the files allow):")
    for n in (16, 17, 18, 19):
        known, estimate, possible = model.market.mean(0, n, 0.25)
        print("  Series E after %d half-years: %s (%s)" % (
            n, "%.2f" % known if known is not None else "%.2f estimated" % estimate,
            ", ".join("%.2f" % p for p in possible)))
    print("\nReference figures:")
    checks = tables.checks
    exact = sum(1 for c in checks if abs(c[3] - c[4]) < 0.001)
    print("  %d of %d exact" % (exact, len(checks)))
    for series, issue, k, figure, got in checks:
        if abs(figure - got) >= 0.001:
            print("  %-2s %s table %d: reference %.2f, model %.2f (%+.2f%%)"
                  % (series, name(issue), k + 1, figure, got, 100.0 * (got / figure - 1.0)))
    print("\nStated facts:")
    for label, ok in stated_facts(tables):
        print("  %-70s %s" % (label, "holds" if ok else "FAILS"))
    print("\nLeave one out (predicted from every other file):")
    for file_name in LEAVE_OUT_FILES:
        n, ok, mean, high, worst = leave_one_out(shared, file_name)
        print("  %s: %d cells, %d exact (%.2f%%), mean error %.4f%%, at most %.3f%%"
              % (file_name, n, ok, 100.0 * ok / n, mean, high))
        for _, series, r, issue, cents, got in worst[:3]:
            print("    %s %s in %s: %s, predicted %s" % (series, name(issue), name(r), cents, got))


# ---------------------------------------------------------------------------

def usage():
    print(__doc__.strip(), file=sys.stderr)
    return 2


def main(argv):
    shared = os.path.join(ROOT, "..", "shared")
    if "--shared" in argv:
        k = argv.index("--shared")
        shared = argv[k + 1]
        argv = argv[:k] + argv[k + 2:]
    values = os.path.join(shared, "treasury-value-files")
    if not os.path.isdir(values):
        print("value files not found at %s: nothing done" % values)
        return 77
    if argv and argv[0] == "predict":
        leave_out = None
        if "--leave-out" in argv:
            leave_out = argv[argv.index("--leave-out") + 1]
        try:
            first, last = parse_month(argv[1]), parse_month(argv[2])
        except (IndexError, ValueError):
            return usage()
        if last < first:
            return usage()
        model = Model(Published(values, leave_out))
        text = value_file_text(predict_records(model, first, last), first, last)
        sys.stdout.buffer.write(text.encode("ascii"))
        return 0
    if "--check-published" in argv:
        faults = check_published(shared)
        for fault in faults:
            print(fault)
        return 1 if faults else 0
    model = Model(Published(values))
    tables = Tables(model)
    files = {E_FILE: render("E", tables), EE_FILE: render("EE", tables)}
    if "--report" in argv:
        report(shared, model, tables)
        return 0
    if "--check" in argv:
        stale = [f for f, text in files.items()
                 if not os.path.exists(f) or open(f).read() != text]
        for f in stale:
            print("differs from the model: %s" % os.path.relpath(f, ROOT))
        leave_outs = {f: leave_one_out(shared, f) for f in LEAVE_OUT_FILES}
        readme = " ".join(open(E_README).read().split())
        for sentence in readme_figures(tables, leave_outs):
            if sentence not in readme:
                print("%s does not state: %s" % (os.path.relpath(E_README, ROOT), sentence))
                stale.append(E_README)
        return 1 if stale else 0
    if argv:
        return usage()
    for f, text in files.items():
        with open(f, "w") as out:
            out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
