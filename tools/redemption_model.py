#!/usr/bin/env python3
"""Accrual model behind the compiled-in redemption tables of May to October 1991.

Writes valuation/data/series_e.tsv and edition_ee/data/series_ee.tsv. The
figures we were given (the reference figures) are held exactly; every other
figure comes from simulating each issue month's bond by the Treasury's accrual
rules, with the unknowns (rates before 1981, 5-year Treasury yields) estimated
and the level of each bond's path calibrated on the reference figures.
How it works and what it cannot know: valuation/data/README.md.

  redemption_model.py            rewrite both data files
  redemption_model.py --check    exit 1 if the data files differ from the model
  redemption_model.py --report   print the calibration and the fact checks
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
E_FILE = os.path.join(ROOT, "valuation", "data", "series_e.tsv")
EE_FILE = os.path.join(ROOT, "edition_ee", "data", "series_ee.tsv")


def mi(year, month):
    """Month index: months since January of year 0."""
    return year * 12 + month - 1


def ym(index):
    return index // 12, index % 12 + 1


def name(index):
    y, m = ym(index)
    return "%s %d" % ("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()[m - 1], y)


REDEMPTION = [mi(1991, 5) + k for k in range(6)]   # tables '1'..'6'
R_FIRST, R_LAST = REDEMPTION[0], REDEMPTION[-1]


def cents(x):
    return math.floor(x * 100.0 + 0.5 + 1e-9) / 100.0


# ---------------------------------------------------------------------------
# Estimated market yields. Six-monthly averages of the 5-year Treasury market
# yield, in percent, for the periods May-Oct 1982, Nov 1982-Apr 1983, ...,
# May-Oct 1991 (period 0 begins May 1982). Our own estimates of the monthly
# constant-maturity yields; the Treasury's exact averages are not available.
FIVE_YEAR_AVG = [13.05, 10.17, 11.03, 11.71, 12.87, 11.17, 9.83, 8.26, 7.13,
                 6.87, 8.44, 8.12, 8.65, 9.19, 8.21, 8.25, 8.46, 7.73, 7.50]
PERIOD0 = mi(1982, 5)
# Calibrated on the June 1965 row, the one reference row whose October step
# rests on the market yield: added to the rounded market yield of Series E
# bonds (and of Series EE bonds issued before November 1982). It is the value
# that brings the model's October 1991 figure nearest to the given 98.40.
MARKET_SHIFT = 0.00225


def period_of(month):
    return (month - PERIOD0) // 6


def market_rate(period):
    """85% of the period's average, as a fraction per annum."""
    return 0.85 * FIVE_YEAR_AVG[period] / 100.0


def round_rate(rate, step_percent):
    step = step_percent / 100.0
    return math.floor(rate / step + 0.5 + 1e-9) * step


# ---------------------------------------------------------------------------
# Estimated rates before May 1981, when the stated rules begin. Rate (percent
# per annum) earned by a bond in an extended maturity period in a month from
# the given date on: the rate of the new issues of the time, which the
# Treasury extended to outstanding bonds. Original maturity periods earn the
# rate that takes the purchase price to face value at original maturity.
E_EXTENSION_RATES = [
    (mi(1941, 5), 2.90), (mi(1952, 5), 3.00), (mi(1957, 2), 3.25),
    (mi(1959, 6), 3.75), (mi(1965, 12), 4.15), (mi(1969, 6), 5.00),
    (mi(1970, 6), 5.50), (mi(1973, 12), 6.00), (mi(1980, 6), 7.00),
    (mi(1980, 11), 7.50),
]
RULES_START = mi(1981, 5)       # first accrual on or after: 8.5% minimum
MARKET_START = mi(1982, 11)     # first accrual on or after: market-based yield
BONUS_HELD_FROM = mi(1980, 1)   # eleven-year bonus: held from first accrual on or after


def extension_rate(month):
    rate = E_EXTENSION_RATES[0][1]
    for start, r in E_EXTENSION_RATES:
        if month >= start:
            rate = r
    return rate / 100.0


def minimum_for_period(entered):
    """Guaranteed minimum of an extended maturity period by its entry month;
    periods running before November 1982 (entered earlier) have 8.5%."""
    if entered < mi(1982, 11):
        return 0.085
    if entered <= mi(1986, 10):
        return 0.075
    return 0.06


class Bond:
    """Parameters of one issue month for the path simulation."""

    def __init__(self, issue, purchase, face, original_months, final_months,
                 bonus, market_rounding):
        self.issue = issue
        self.purchase = purchase
        self.face = face
        self.original_months = original_months
        self.final = issue + final_months
        self.bonus = bonus
        # market_rounding(accrual date) -> rounding step in percent
        self.market_rounding = market_rounding


def first_accrual_on_or_after(bond, month):
    """Accrual dates fall every six months from issue (the issue month counts)."""
    k = max(0, -((bond.issue - month) // 6))
    return bond.issue + 6 * k


def simulate(bond, with_market=True):
    """Value of the bond on each of its accrual dates up to October 1991.
    Returns {accrual date: unrounded value}; no value after final maturity.
    Without the market yield it is the guaranteed-minimum path alone."""
    issue = bond.issue
    om_end = issue + bond.original_months
    # Maturity periods: original, then extended periods of ten years (the last
    # cut off at final maturity).
    starts = [issue]
    s = om_end
    while s < bond.final:
        starts.append(s)
        s += 120
    anchors_at = [first_accrual_on_or_after(bond, s) for s in starts]
    rules_from = first_accrual_on_or_after(bond, RULES_START)
    market_from = first_accrual_on_or_after(bond, MARKET_START)
    bonus_from = first_accrual_on_or_after(bond, BONUS_HELD_FROM)
    bonus_at = bonus_from + 132 if bond.bonus else None

    values = {issue: bond.purchase}
    anchor = {issue: bond.purchase}   # accrual date -> value guarantees grow from
    bonus_credited = None             # accrual date of a credited bonus
    om_growth = (bond.face / bond.purchase) ** (1.0 / bond.original_months)

    t = issue + 6
    last = min(bond.final, R_LAST)
    while t <= last:
        prev = values[t - 6]
        if t <= rules_from:
            # History: month by month at the original or the extension rate.
            v = prev
            for u in range(t - 6, t):
                if u < om_end:
                    v *= om_growth
                else:
                    v *= (1.0 + extension_rate(u) / 2.0) ** (1.0 / 6.0)
        else:
            # Guaranteed value of the period this half-year belongs to.
            p = max(i for i, a in enumerate(anchors_at) if a < t)
            entered = starts[p]
            if entered < mi(1982, 11):
                base = max(anchors_at[p], rules_from)
                rate = 0.085 if p > 0 else max(0.085, 2.0 * (om_growth ** 6 - 1.0))
            else:
                base = anchors_at[p]
                rate = minimum_for_period(entered)
            if bonus_credited is not None and bonus_credited > base:
                base = bonus_credited   # the credited bonus is guaranteed too
            guaranteed = anchor[base] * (1.0 + rate / 2.0) ** ((t - base) / 6.0)
            v = guaranteed
            if with_market and t >= market_from + 60:
                n = (t - market_from) // 6
                last_period = period_of(t - 6)
                mean = sum(market_rate(k) for k in range(0, last_period + 1)) / (last_period + 1)
                y = round_rate(mean, bond.market_rounding(t))
                v = max(v, anchor[market_from] * (1.0 + (y + MARKET_SHIFT) / 2.0) ** n)
            v = max(v, prev)
            if with_market and bonus_at is not None and t == bonus_at:
                # The guaranteed minimum of the eleven years raised by 0.5%;
                # it shows only where it beats the value the bond has.
                minimum = simulate(bond, with_market=False)
                per_half = (minimum[t] / minimum[bonus_from]) ** (1.0 / 22.0)
                raised = values[bonus_from] * (per_half + 0.0025) ** 22
                if raised > v:
                    v = raised
                    bonus_credited = t
        values[t] = v
        if t <= rules_from or t == market_from or t in anchors_at or t == bonus_credited:
            anchor[t] = v
        t += 6
    return values


def value_on(values, redemption):
    """The bond's value in a redemption month: its last accrual date on or
    before it (frozen after final maturity)."""
    t = max(d for d in values if d <= redemption)
    return t, values[t]


# ---------------------------------------------------------------------------
# Calibration: a factor per issue month scales the bond's whole simulated
# path (the history we cannot know sets its level). At an issue month with a
# reference figure the factor makes the model meet it; between such months
# the factor is interpolated linearly in its logarithm.

def interpolate(anchors, month):
    keys = sorted(anchors)
    if month <= keys[0]:
        return anchors[keys[0]]
    if month >= keys[-1]:
        return anchors[keys[-1]]
    for a, b in zip(keys, keys[1:]):
        if a <= month <= b:
            w = (month - a) / (b - a)
            return math.exp((1 - w) * math.log(anchors[a]) + w * math.log(anchors[b]))
    raise AssertionError


# ---------------------------------------------------------------------------
# Series E

E_REFERENCE = {  # issue month -> (May 1991, Oct 1991), per $25 face
    mi(1941, 1): (90.59, 90.59), mi(1941, 5): (90.59, 90.59),
    mi(1941, 12): (94.35, 94.35), mi(1952, 1): (157.03, 163.70),
    mi(1965, 6): (95.29, 98.40), mi(1980, 1): (45.49, 47.20),
    mi(1980, 6): (42.01, 45.95), mi(1980, 12): (42.01, 45.95),
}
E_1970_MAY = [83.40, 78.68, 80.59, 80.59, 80.59, 80.97, 81.77, 76.77, 79.00, 79.00, 79.00, 79.18]
for _m, _v in enumerate(E_1970_MAY, start=1):
    E_REFERENCE.setdefault(mi(1970, _m), (_v, None))
E_FIRST, E_LAST = mi(1941, 5), mi(1980, 6)
E_MAX = 166.61


def e_original_months(issue):
    for last, months in [(mi(1952, 4), 120), (mi(1957, 1), 116), (mi(1959, 5), 107),
                         (mi(1965, 11), 93), (mi(1969, 5), 84), (mi(1973, 11), 70),
                         (mi(1980, 6), 60)]:
        if issue <= last:
            return months
    raise AssertionError


def e_bond(issue):
    final = 480 if issue <= mi(1965, 11) else 360
    # 1/4% for the half-years that began before May 1989, 1/100% after.
    rounding = lambda t: 0.25 if t - 6 < mi(1989, 5) else 0.01
    return Bond(issue, 18.75, 25.0, e_original_months(issue), final,
                issue >= mi(1951, 1), rounding)


def calibrated_table(issues, simulate_one, reference, extra_anchors):
    """Rows {issue: [six values]} with the path factor fitted on the May 1991
    reference figures; returns (rows, paths, factors, misses)."""
    paths = {i: simulate_one(i) for i in issues}
    anchors = dict(extra_anchors)
    for i, (may, _) in reference.items():
        if i in paths:
            anchors[i] = may / value_on(paths[i], R_FIRST)[1]
    rows, factors, misses = {}, {}, []
    for i in issues:
        c = interpolate(anchors, i)
        factors[i] = c
        vals = [cents(c * value_on(paths[i], r)[1]) for r in REDEMPTION]
        if i in reference:
            may, octo = reference[i]
            if vals[0] != may:
                misses.append((i, 1, may, vals[0]))
            vals[0] = may
            if octo is not None and vals[5] != octo:
                misses.append((i, 6, octo, vals[5]))
                # The reference wins: every table sharing the October accrual
                # date holds the October figure.
                t6 = value_on(paths[i], R_LAST)[0]
                for k, r in enumerate(REDEMPTION):
                    if value_on(paths[i], r)[0] == t6:
                        vals[k] = octo
        rows[i] = vals
    return rows, paths, factors, misses


def build_series_e():
    issues = list(range(E_FIRST, E_LAST + 1))
    reference = {i: v for i, v in E_REFERENCE.items() if E_FIRST <= i <= E_LAST}
    # The stated largest value is a calibration target too: the largest row
    # is pinned to it, adding an anchor until nothing exceeds it.
    extra = {}
    for _ in range(40):
        rows, paths, factors, misses = calibrated_table(
            issues, lambda i: simulate(e_bond(i)), reference, extra)
        top = max(issues, key=lambda i: max(rows[i]))
        high = max(rows[top])
        if abs(high - E_MAX) < 0.001:
            break
        k = rows[top].index(high)
        extra[top] = factors[top] * (E_MAX / high)
        if top in reference:
            raise SystemExit("largest value falls on a reference row")
    else:
        raise SystemExit("could not pin the largest value")
    table = {}
    for y in range(1941, 1981):
        for m in range(1, 13):
            i = mi(y, m)
            table[i] = rows[min(max(i, E_FIRST), E_LAST)]
    given = {}
    for i, (may, octo) in E_REFERENCE.items():
        given[i] = {0} | ({5} if octo is not None else set())
    # the facts give January to May 1941 and July to December 1980 as repeats
    for m in range(1, 6):
        given[mi(1941, m)] = set(range(6))
    for m in range(7, 13):
        given[mi(1980, m)] = given[mi(1980, 6)] | set(range(6))
    given[mi(1980, 6)] = set(range(6))
    for i in (mi(1941, 12),):
        given[i] = set(range(6))

    def accrual_dates(i):
        src = min(max(i, E_FIRST), E_LAST)
        return [value_on(paths[src], r)[0] for r in REDEMPTION]

    return table, given, accrual_dates, {"misses": misses, "anchors": extra,
                                         "factors": factors}


# ---------------------------------------------------------------------------
# Series EE

EE_REFERENCE = {  # issue month -> (May 1991, Oct 1991), per $50 face
    mi(1980, 1): (64.24, 66.18), mi(1985, 1): (38.90, 40.36),
    mi(1989, 1): (27.90, 28.16), mi(1990, 11): (25.52, 25.98),
    mi(1990, 12): (0.00, 25.88), mi(1991, 4): (0.00, 25.52),
    mi(1991, 5): (0.00, 0.00), mi(1991, 12): (0.00, 0.00),
}
EE_1989_MAY = [27.90, 27.76, 27.64, 27.52, 27.40, 27.28, 27.16, 27.04, 26.92, 26.80, 26.70, 26.58]
for _m, _v in enumerate(EE_1989_MAY, start=1):
    EE_REFERENCE.setdefault(mi(1989, _m), (_v, None))
EE_FIRST, EE_LAST = mi(1980, 1), mi(1991, 12)


def ee_class(issue):
    """(monthly steps up to this age, original maturity in months, rate of the
    original maturity period) by issue date."""
    if issue <= mi(1980, 10):
        return 30, 132, 0.065
    if issue <= mi(1981, 4):
        return 18, 108, 0.08
    if issue <= mi(1982, 10):
        return 18, 96, 0.09
    if issue <= mi(1986, 10):
        return 18, 120, 0.075
    return 30, 144, 0.06


def ee_step_age(issue, redemption):
    """Age in months at the bond's last step on or before the redemption
    month (monthly from the 3rd month up to the class's limit, then every six
    months); None while it cannot be redeemed."""
    age = redemption - issue
    if age < 6:
        return None
    limit = ee_class(issue)[0]
    if age <= limit:
        return age
    return limit + (age - limit) // 6 * 6


def fixed_schedule_points():
    """Ages and values of the schedule of bonds issued from November 1986 that
    the reference figures show (age in the table of May 1991 or October 1991)."""
    pts = {}
    for i, (may, octo) in EE_REFERENCE.items():
        if i < mi(1986, 11):
            continue
        for r, v in ((R_FIRST, may), (R_LAST, octo)):
            if v is None:
                continue
            a = ee_step_age(i, r)
            if a is None:
                assert v == 0.0
                continue
            assert pts.get(a, v) == v, (name(i), a, v)
            pts[a] = v
    return pts


def schedule_yield(age, value):
    return 2.0 * ((value / 25.0) ** (6.0 / age) - 1.0)


def make_schedule():
    """Yield to each age of the fixed schedule (issues from November 1986):
    exact at the ages the reference figures show, linear in between, and
    beyond the last known age continued at the slope of a least-squares line
    through the known yields from 17 months on."""
    pts = fixed_schedule_points()
    ys = {a: schedule_yield(a, v) for a, v in pts.items()}
    known = sorted(ys)
    tail = [a for a in known if a >= 17]
    n = len(tail)
    mx = sum(tail) / n
    my = sum(ys[a] for a in tail) / n
    slope = sum((a - mx) * (ys[a] - my) for a in tail) / sum((a - mx) ** 2 for a in tail)

    def y(age):
        if age in ys:
            return ys[age]
        if age > known[-1]:
            return ys[known[-1]] + slope * (age - known[-1])
        lo = max(a for a in known if a < age)
        hi = min(a for a in known if a > age)
        w = (age - lo) / (hi - lo)
        return (1 - w) * ys[lo] + w * ys[hi]

    return y, pts, slope


EE_SCHEDULE, EE_SCHEDULE_POINTS, EE_SCHEDULE_SLOPE = make_schedule()
# Bonds of November 1982 to October 1986 before five years: the same shape
# scaled from the 6% minimum at five years to their 7.5% minimum.
EE_EARLY_SCHEDULE_SCALE = 0.075 / 0.06


def ee_schedule_value(age, scale=1.0):
    return 25.0 * (1.0 + scale * EE_SCHEDULE(age) / 2.0) ** (age / 6.0)


def ee_market_yield(issue, age):
    """85% of the mean of the period averages over the bond's half-years,
    rounded to 1/4% (issues before May 1989)."""
    halves = age // 6
    mean = sum(market_rate(period_of(issue + 6 * j)) for j in range(halves)) / halves
    return round_rate(mean, 0.25 if issue < mi(1989, 5) else 0.01)


def ee_from_1982_value(issue, age):
    """Bonds issued from November 1982: schedule before five years, then the
    higher of the 7.5% (6% from November 1986) minimum and the market yield."""
    if issue >= mi(1986, 11):
        assert age < 60
        return ee_schedule_value(age)
    if age < 60:
        return ee_schedule_value(age, EE_EARLY_SCHEDULE_SCALE)
    halves = age // 6
    guaranteed = 25.0 * 1.0375 ** halves
    market = 25.0 * (1.0 + ee_market_yield(issue, age) / 2.0) ** halves
    return max(guaranteed, market)


def ee_early_bond(issue):
    _, om, rate = ee_class(issue)
    return Bond(issue, 25.0, 25.0 * (1.0 + rate / 2.0) ** (om / 6.0), om, 360,
                False, lambda t: 0.25)


def build_series_ee():
    issues = list(range(EE_FIRST, EE_LAST + 1))
    early = [i for i in issues if i < mi(1982, 11)]
    later = [i for i in issues if i >= mi(1982, 11)]
    # Bonds issued before November 1982 accrue like Series E bonds of the time
    # (path simulation); later ones by their schedule and the market yield.
    paths = {i: simulate(ee_early_bond(i)) for i in early}

    def raw(i, r):
        if i in paths:
            return value_on(paths[i], r)[1]
        a = ee_step_age(i, r)
        return 0.0 if a is None else ee_from_1982_value(i, a)

    anchors = {i: may / raw(i, R_FIRST) for i, (may, _) in EE_REFERENCE.items()
               if i < mi(1986, 11)}
    table, misses, factors = {}, [], {}
    for i in issues:
        c = interpolate(anchors, i) if i < mi(1986, 11) else 1.0
        factors[i] = c
        vals = [cents(c * raw(i, r)) for r in REDEMPTION]
        ref = EE_REFERENCE.get(i)
        if ref is not None:
            may, octo = ref
            if vals[0] != may:
                misses.append((i, 1, may, vals[0]))
            if octo is not None and vals[5] != octo:
                misses.append((i, 6, octo, vals[5]))
                step6 = ee_step_age(i, R_LAST) if i not in paths else None
                for k, r in enumerate(REDEMPTION):
                    same = (value_on(paths[i], r)[0] == value_on(paths[i], R_LAST)[0]
                            if i in paths else ee_step_age(i, r) == step6)
                    if same:
                        vals[k] = octo
            vals[0] = may
        table[i] = vals

    def accrual_dates(i):
        out = []
        for r in REDEMPTION:
            if i in paths:
                out.append(value_on(paths[i], r)[0])
            else:
                a = ee_step_age(i, r)
                out.append(None if a is None else i + a)
        return out

    given = {}
    for i, (may, octo) in EE_REFERENCE.items():
        given[i] = {0} | ({5} if octo is not None else set())
    for i in issues:
        for k, r in enumerate(REDEMPTION):
            if r - i <= 6:   # zeros and the 25.52 of R minus six months
                given.setdefault(i, set()).add(k)
    return table, given, accrual_dates, {"misses": misses, "factors": factors,
                                         "anchors": anchors}


# ---------------------------------------------------------------------------
# Output

def provenance(i, given, accrual_dates):
    g = given.get(i, set())
    if not g:
        return "derived"
    dates = accrual_dates(i)
    ref = set()
    for k in range(6):
        if k in g or any(dates[k] == dates[j] for j in g):
            ref.add(k)
    if len(ref) == 6:
        return "reference"
    return "reference:" + "".join(str(k + 1) for k in sorted(ref))


def render(title, table, given, accrual_dates):
    lines = [
        "# %s" % title,
        "# Written by tools/redemption_model.py; see README.md beside this file.",
        "# provenance: reference = every figure of the row is given; derived = every",
        "# figure is modelled; reference:KEYS = the figures of those tables are given,",
        "# the others modelled.",
        "year\tmonth\tmay1991\tjun1991\tjul1991\taug1991\tsep1991\toct1991\tprovenance",
    ]
    for i in sorted(table, reverse=True):
        y, m = ym(i)
        vals = "\t".join("%.2f" % v for v in table[i])
        lines.append("%d\t%d\t%s\t%s" % (y, m, vals, provenance(i, given, accrual_dates)))
    return "\n".join(lines) + "\n"


def check_facts_e(t):
    out = []
    out.append(("Jan-May 1941 hold 90.59",
                all(v == 90.59 for m in range(1, 6) for v in t[mi(1941, m)])))
    out.append(("Jul-Dec 1980 repeat Jun 1980",
                all(t[mi(1980, m)] == t[mi(1980, 6)] for m in range(7, 13))))
    changes = [sum(1 for r in t.values() if r[k] != r[k + 1]) for k in range(5)]
    out.append(("58..66 changes %s" % changes, all(58 <= c <= 66 for c in changes)))
    allv = [v for r in t.values() for v in r]
    out.append(("min %.2f max %.2f" % (min(allv), max(allv)),
                min(allv) == 42.01 and max(allv) == E_MAX))
    out.append(("never falls", all(r[k] <= r[k + 1] for r in t.values() for k in range(5))))
    return out


def check_facts_ee(t):
    out = []
    zeros = []
    ok_zero = ok_2552 = True
    for k, r in enumerate(REDEMPTION):
        z = sum(1 for i, row in t.items() if i > r - 6 and row[k] == 0.0)
        zeros.append(z)
        ok_zero &= all(row[k] == 0.0 for i, row in t.items() if i > r - 6)
        ok_zero &= all(row[k] > 0.0 for i, row in t.items() if i <= r - 6)
        ok_2552 &= t[r - 6][k] == 25.52
    out.append(("zero rows %s" % zeros, ok_zero and zeros[0] == 13 and zeros[5] == 8))
    out.append(("25.52 at R-6", ok_2552))
    changes = [sum(1 for r in t.values() if r[k] != r[k + 1]) for k in range(5)]
    out.append(("42..44 changes %s" % changes, all(42 <= c <= 44 for c in changes)))
    out.append(("never falls", all(r[k] <= r[k + 1] for r in t.values() for k in range(5))))
    return out


def main(argv):
    e_table, e_given, e_dates, e_info = build_series_e()
    ee_table, ee_given, ee_dates, ee_info = build_series_ee()
    files = {
        E_FILE: render("Series E redemption values per $25 face, redemption months May to October 1991",
                       e_table, e_given, e_dates),
        EE_FILE: render("Series EE redemption values per $50 face, redemption months May to October 1991",
                        ee_table, ee_given, ee_dates),
    }
    facts = check_facts_e(e_table) + check_facts_ee(ee_table)
    for i, (may, octo) in list(E_REFERENCE.items()):
        assert e_table[i][0] == may and (octo is None or e_table[i][5] == octo), name(i)
    for i, (may, octo) in list(EE_REFERENCE.items()):
        assert ee_table[i][0] == may and (octo is None or ee_table[i][5] == octo), name(i)
    if "--report" in argv:
        for label, info in (("Series E", e_info), ("Series EE", ee_info)):
            print("%s: model misses on reference figures (issue, table, given, model):" % label)
            for i, k, want, got in info["misses"]:
                print("  %s table %d: %.2f model %.2f" % (name(i), k, want, got))
            print("%s: calibration anchors added for other rows:" % label)
            for i, c in sorted(info["anchors"].items()):
                print("  %s factor %.4f" % (name(i), c))
        fs = e_info["factors"]
        print("Series E path factors, a sample:")
        for y in range(1941, 1981, 3):
            print("  %d: %s" % (y, " ".join("%.3f" % fs[mi(y, m)] for m in range(1, 13)
                                           if mi(y, m) in fs)))
        print("Facts:")
        for label, ok in facts:
            print("  %-40s %s" % (label, "holds" if ok else "FAILS"))
    failed = [label for label, ok in facts if not ok]
    for label in failed:
        print("fact does not hold: %s" % label, file=sys.stderr)
    if "--check" in argv:
        stale = [f for f, text in files.items()
                 if not os.path.exists(f) or open(f).read() != text]
        for f in stale:
            print("differs from the model: %s" % os.path.relpath(f, ROOT))
        return 1 if stale or failed else 0
    if failed:
        return 2
    if "--report" not in argv:
        for f, text in files.items():
            os.makedirs(os.path.dirname(f), exist_ok=True)
            with open(f, "w") as out:
                out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
