#!/usr/bin/env python3
"""Accrual model behind the compiled-in redemption tables of May to October 1991.

Writes editions/series_e/data/series_e.tsv and editions/series_ee/data/series_ee.tsv. The
reference figures are held exactly, and so are the Treasury's published values
of Series E bonds already at final maturity; every other figure comes from
simulating each issue month's bond by the Treasury's accrual rules, with the
unknowns (rates before 1981, 5-year Treasury yields) estimated by parameters
shared by a rate period or an issue class, fitted on that evidence.
How it works and what it cannot know: editions/series_e/data/README.md.

  redemption_model.py                   rewrite both data files
  redemption_model.py --check           exit 1 if the data files differ from the model
  redemption_model.py --report          print the fit, the error figures and the fact checks
  redemption_model.py --fit             fit the shared parameters afresh and print them
  redemption_model.py --check-published FILE
                                        hold the data files against the published
                                        values (exit 77 when FILE is absent)
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
E_FILE = os.path.join(ROOT, "editions", "series_e", "data", "series_e.tsv")
EE_FILE = os.path.join(ROOT, "editions", "series_ee", "data", "series_ee.tsv")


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
# The Treasury's published redemption values for June 2016, Series E, per $25
# face, issue months May 1941 to June 1980 (1947 to 1951 are not published).
# Every one of these bonds had stopped at final maturity by then, so each is
# the value its bond stopped at. Issue year -> values from January (from May
# in 1941).
PUBLISHED_E_TEXT = {
    1941: "90.59 91.96 91.96 91.96 91.96 91.96 92.86 94.35",
    1942: "94.35 94.35 94.35 94.35 96.00 97.45 97.45 97.45 97.45 97.45 98.40 99.95",
    1943: "99.95 99.95 99.95 99.95 100.91 102.48 102.48 102.48 102.48 102.48 103.48 105.09",
    1944: "105.09 105.09 105.09 105.09 106.11 107.70 107.70 107.70 107.70 107.70 108.75 110.47",
    1945: "110.47 110.47 110.47 110.47 111.54 113.33 113.33 113.33 113.33 113.33 114.43 117.28",
    1946: "117.28 117.28 117.28 117.28 118.41 120.25 120.25 120.25 120.25 120.25 121.42 123.38",
    1952: "170.66 170.66 170.66 170.66 173.38 173.78 173.78 173.78 175.46 177.69 177.66 178.14",
    1953: "178.14 178.14 163.38 165.41 165.41 165.81 165.81 165.81 166.33 168.43 168.44 168.86",
    1954: "168.86 168.86 170.51 172.69 172.69 173.12 173.12 173.12 174.81 177.16 177.17 177.53",
    1955: "177.53 177.53 179.26 181.57 181.57 182.05 182.05 182.05 183.82 186.29 186.29 186.79",
    1956: "186.79 186.79 188.59 193.83 193.83 194.29 194.29 194.29 196.19 198.48 198.47 199.56",
    1957: "199.56 199.90 199.90 199.90 199.90 202.72 205.08 205.07 205.07 205.07 205.07 180.97",
    1958: "183.12 183.12 183.12 183.12 183.12 184.53 186.72 186.71 186.71 186.71 186.71 189.34",
    1959: "191.53 191.53 191.53 191.53 191.53 187.88 187.88 186.01 188.10 188.10 188.10 188.50",
    1960: "188.50 190.17 192.36 192.36 192.36 192.69 192.69 194.52 196.78 196.79 196.79 197.18",
    1961: "197.18 199.07 201.37 201.36 201.36 201.95 201.95 203.88 206.17 206.15 206.15 206.75",
    1962: "206.75 208.75 210.27 210.24 210.24 210.79 210.79 212.81 214.32 214.33 214.33 215.22",
    1963: "215.22 217.31 218.32 218.29 218.29 219.95 219.95 222.11 223.17 223.17 223.17 224.55",
    1964: "224.55 226.71 227.79 227.77 227.77 229.29 229.29 231.52 232.61 232.61 232.61 234.11",
    1965: "234.11 214.74 215.79 215.77 215.77 185.97 185.97 183.08 184.03 184.03 184.03 128.12",
    1966: "128.13 128.13 121.94 121.94 122.02 123.28 123.27 123.27 123.27 123.27 124.46 125.85",
    1967: "125.86 125.86 125.86 125.86 127.06 128.46 128.45 128.45 128.45 128.45 129.70 131.28",
    1968: "131.28 131.28 131.28 131.28 132.57 134.16 134.14 134.14 134.14 134.14 135.44 137.28",
    1969: "137.27 137.27 137.27 137.27 138.60 133.42 134.71 135.01 135.02 135.02 135.02 135.72",
    1970: "137.00 137.34 137.36 137.36 137.36 138.00 139.36 139.69 139.69 139.69 139.69 140.01",
    1971: "126.30 126.60 126.60 126.60 126.60 126.95 126.06 126.36 126.36 126.36 126.36 126.66",
    1972: "125.88 126.17 126.19 126.19 126.19 126.54 127.77 128.05 128.05 128.05 128.05 128.33",
    1973: "129.56 129.89 129.89 129.89 129.89 130.20 131.46 131.74 131.76 131.76 131.76 128.48",
    1974: "128.48 128.48 128.48 128.48 129.71 130.02 130.02 130.02 130.02 130.02 131.26 131.59",
    1975: "131.57 131.57 131.57 131.57 132.83 133.15 133.15 133.15 133.15 133.15 134.46 134.75",
    1976: "134.76 134.76 134.76 134.76 136.04 136.34 136.32 136.32 136.32 136.32 137.65 138.04",
    1977: "138.04 138.04 138.04 138.04 139.40 139.70 139.67 139.67 139.67 139.67 128.09 128.45",
    1978: "128.45 128.45 108.54 108.54 106.67 106.94 106.97 106.97 106.97 106.97 107.98 108.27",
    1979: "108.28 108.28 108.28 108.28 109.33 109.59 109.59 109.59 109.59 109.59 110.62 110.62",
    1980: "110.62 110.62 110.62 110.62 111.75 111.75",
}
PUBLISHED_E = {}
for _y, _text in PUBLISHED_E_TEXT.items():
    for _k, _v in enumerate(_text.split()):
        PUBLISHED_E[mi(_y, (5 if _y == 1941 else 1) + _k)] = float(_v)
# A figure quoted for October 1948 from the same published values (that year
# is missing above): evidence of the fit, never forced into the table.
QUOTED_OCT_1948 = 133.23


# ---------------------------------------------------------------------------
# Estimated market yields. Six-monthly averages of the 5-year Treasury market
# yield, in percent, for the periods May-Oct 1982, Nov 1982-Apr 1983, ...,
# Nov 1992-Apr 1993 (period 0 begins May 1982). Our own estimates of the
# monthly constant-maturity yields; the Treasury's exact averages are not
# available. The three after October 1991 serve only to carry a path on to a
# final maturity up to February 1993.
FIVE_YEAR_AVG = [13.05, 10.17, 11.03, 11.71, 12.87, 11.17, 9.83, 8.26, 7.13,
                 6.87, 8.44, 8.12, 8.65, 9.19, 8.21, 8.25, 8.46, 7.73, 7.50,
                 6.55, 6.00, 5.65]
PERIOD0 = mi(1982, 5)
# The rules are known up to entries into a maturity period in February 1993;
# a path is carried on only to a final maturity up to then.
KNOWN_UNTIL = mi(1993, 2)


def period_of(month):
    return (month - PERIOD0) // 6


def market_rate(period):
    """85% of the period's average, as a fraction per annum."""
    return 0.85 * FIVE_YEAR_AVG[period] / 100.0


def round_rate(rate, step_percent):
    step = step_percent / 100.0
    return math.floor(rate / step + 0.5 + 1e-9) * step


RULES_START = mi(1981, 5)       # first accrual on or after: 8.5% minimum
MARKET_START = mi(1982, 11)     # first accrual on or after: market-based yield
BONUS_HELD_FROM = mi(1980, 1)   # eleven-year bonus: held from first accrual on or after
BONUS_CREDITED = mi(1991, 1)    # ... and credited on the first accrual on or after


def minimum_for_period(entered):
    """Guaranteed minimum of a maturity period by its entry month; periods
    running before November 1982 (entered earlier) have 8.5%."""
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


def accrual_dates(bond):
    """Half-year anniversaries of the issue month up to original maturity,
    then half-years counted from original maturity, then final maturity
    (a shorter last period steps there)."""
    om = bond.issue + bond.original_months
    dates = list(range(bond.issue + 6, om, 6)) + [om]
    dates += list(range(om + 6, bond.final, 6))
    return dates + [bond.final]


def period_starts(bond):
    """Original maturity period, then extended periods of ten years (the last
    cut off at final maturity)."""
    return [bond.issue] + list(range(bond.issue + bond.original_months, bond.final, 120))


def history_rate(month, rates):
    """Estimated rate of an extended maturity period for a half-year that
    begins in the given month (before May 1981)."""
    rate = rates[0][1]
    for start, r in rates:
        if month >= start:
            rate = r
    return rate / 100.0


class Path(dict):
    """Accrual date -> value; bonus_at is the date a bonus was credited."""
    bonus_at = None


def simulate(bond, params, with_market=True, horizon=None):
    """Value of the bond on each of its accrual dates up to horizon (default
    October 1991). Returns {accrual date: unrounded value}. Without the market
    yield it is the guaranteed-minimum path alone.
    params: "rates" [(from month, percent)] and "shift" (added to the rounded
    market yield)."""
    horizon = R_LAST if horizon is None else horizon
    issue = bond.issue
    om_end = issue + bond.original_months
    all_dates = [issue] + accrual_dates(bond)

    def first_on_or_after(month):
        return next((t for t in all_dates if t >= month), None)

    starts = period_starts(bond)
    rules_from = first_on_or_after(RULES_START)
    market_from = first_on_or_after(MARKET_START)
    bonus_from = first_on_or_after(BONUS_HELD_FROM)
    bonus_at = first_on_or_after(BONUS_CREDITED) if bond.bonus else None
    om_rate = 2.0 * ((bond.face / bond.purchase) ** (6.0 / bond.original_months) - 1.0)

    values = Path({issue: bond.purchase})
    anchor = {issue: bond.purchase}   # accrual date -> value guarantees grow from
    bonus_credited = None
    prev_t = issue
    for t in all_dates[1:]:
        if t > horizon:
            break
        prev = values[prev_t]
        if rules_from is None or prev_t < rules_from:
            # History: each half-year earns the rate in force when it begins.
            r = om_rate if prev_t < om_end else history_rate(prev_t, params["rates"])
            v = prev * (1.0 + r / 2.0) ** ((t - prev_t) / 6.0)
        else:
            p = max(k for k, s in enumerate(starts) if s <= prev_t)
            entered = starts[p]
            if entered < mi(1982, 11):
                base = max(entered, rules_from)
                rate = 0.085 if p > 0 else max(0.085, om_rate)
            else:
                base = entered
                rate = minimum_for_period(entered)
            if bonus_credited is not None and bonus_credited > base:
                base = bonus_credited   # the credited bonus is guaranteed too
            v = anchor[base] * (1.0 + rate / 2.0) ** ((t - base) / 6.0)
            if with_market and market_from is not None and t >= market_from + 60:
                n = (t - market_from) / 6.0
                last_period = period_of(t - 6)   # the last complete period
                mean = sum(market_rate(k) for k in range(last_period + 1)) / (last_period + 1)
                y = round_rate(mean, bond.market_rounding(t)) + params["shift"]
                v = max(v, anchor[market_from] * (1.0 + y / 2.0) ** n)
            v = max(v, prev)
            if with_market and t == bonus_at:
                # The guaranteed minimum of the eleven years raised by 0.5%;
                # it shows only where it beats the value the bond has.
                minimum = simulate(bond, params, with_market=False, horizon=t)
                halves = (t - bonus_from) / 6.0
                per_half = (minimum[t] / minimum[bonus_from]) ** (1.0 / halves)
                raised = values[bonus_from] * (per_half + 0.0025) ** halves
                if raised > v:
                    v = raised
                    bonus_credited = values.bonus_at = t
        values[t] = v
        if t <= rules_from or t == market_from or t in starts or t == bonus_credited:
            anchor[t] = v
        prev_t = t
    return values


def value_on(values, redemption):
    """The bond's value in a redemption month: its last accrual date on or
    before it (frozen after final maturity)."""
    t = max(d for d in values if d <= redemption)
    return t, values[t]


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
E_MIN, E_MAX = 42.01, 166.61

# Estimated rates of the extended maturity periods before May 1981, by the
# month from which a half-year earns them; shared by every bond in extension
# then. Changes take effect in June or December, or in May or November, as
# the published values of 1941 to 1946 show: bonds of the months in between
# stopped at one value. Fitted by --fit on the published values and the
# reference figures (E_PARAMS), and once more without the published values of
# the bonds already final in 1991 (E_PARAMS_LEAVE_OUT) to measure the model.
E_RATE_MONTHS = [mi(1941, 5), mi(1952, 5), mi(1957, 6), mi(1959, 6), mi(1965, 12),
                 mi(1969, 6), mi(1970, 6), mi(1973, 12), mi(1979, 6), mi(1980, 11)]
E_START_RATES = [2.90, 3.00, 3.25, 3.75, 4.15, 5.00, 5.50, 6.00, 6.50, 7.00]
FITTED_RATES = [2.9553, 2.9639, 2.9659, 2.9678, 3.5902, 4.4176, 5.4892, 6.9379, 7.1236, 7.6071]
FITTED_SHIFT = 0.000469
LEAVE_OUT_RATES = [2.9096, 2.9148, 2.9246, 3.0012, 3.5886, 4.5012, 5.5012, 6.9441, 7.1238, 7.3582]
LEAVE_OUT_SHIFT = 0.00049
E_PARAMS = {"rates": list(zip(E_RATE_MONTHS, FITTED_RATES)), "shift": FITTED_SHIFT}
E_PARAMS_LEAVE_OUT = {"rates": list(zip(E_RATE_MONTHS, LEAVE_OUT_RATES)),
                      "shift": LEAVE_OUT_SHIFT}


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


def e_horizon(bond):
    """Paths run to October 1991, or on to final maturity where the rules
    are known that far."""
    return bond.final if bond.final <= KNOWN_UNTIL else R_LAST


def e_end_point(issue):
    """The published value a bond arrives at when its path can be carried
    on to final maturity after October 1991 under known rules, else None."""
    b = e_bond(issue)
    if R_LAST < b.final <= KNOWN_UNTIL and issue in PUBLISHED_E:
        return PUBLISHED_E[issue]
    return None


def e_evidence(with_published):
    """(issue, month, figure, weight) the model is fitted to: the reference
    figures, the published values of bonds final before May 1991, and the
    published end points a path can be carried to."""
    ev = []
    for i, (may, octo) in sorted(E_REFERENCE.items()):
        if E_FIRST <= i <= E_LAST:
            ev.append((i, R_FIRST, may, 5.0))
            if octo is not None:
                ev.append((i, R_LAST, octo, 5.0))
    ev.append((mi(1948, 10), mi(1988, 10), QUOTED_OCT_1948, 5.0))
    for i, v in sorted(PUBLISHED_E.items()):
        b = e_bond(i)
        if (with_published and b.final < R_FIRST) or e_end_point(i) is not None:
            ev.append((i, b.final, v, 1.0))
    return ev


def e_loss(params, ev):
    paths, total = {}, 0.0
    for i, r, v, w in ev:
        if i not in paths:
            b = e_bond(i)
            paths[i] = simulate(b, params, horizon=e_horizon(b))
        total += w * math.log(value_on(paths[i], r)[1] / v) ** 2
    return total


def e_fit(with_published, start=None):
    """Coordinate search over the shared parameters from the start rates.
    The rates may not fall from one period to the next, nor below the 2.9%
    of the first bonds' original term: the Treasury raised them, never cut
    them, before 1993."""
    rates, shift = start or (list(E_START_RATES), 0.0)

    def params(rs, sh):
        return {"rates": list(zip(E_RATE_MONTHS, rs)), "shift": sh}

    ev = e_evidence(with_published)
    best = e_loss(params(rates, shift), ev)
    step = 0.5
    for _ in range(10):
        for k in range(len(rates) + 1):
            for d in (step, -step, step / 4, -step / 4):
                rs, sh = list(rates), shift
                if k < len(rates):
                    rs[k] = round(rs[k] + d, 4)
                else:
                    sh = round(sh + d / 100.0, 6)
                if sh < 0 or any(b < a for a, b in zip([2.9] + rs, rs)):
                    continue
                loss = e_loss(params(rs, sh), ev)
                if loss < best:
                    best, rates, shift = loss, rs, sh
        step /= 2
    return rates, shift, best


# Classes of one original maturity and bonus rule, in issue order.
E_CLASSES = [(120, False), (120, True), (116, True), (107, True), (93, True),
             (84, True), (70, True), (60, True)]


def e_class(issue):
    return e_original_months(issue), issue >= mi(1951, 1)


def e_groups(published):
    """Issue month -> first month of its run: consecutive issue months of one
    original maturity and bonus rule whose published values never fall from
    one month to the next (a fall marks a later bond that met a lower rate
    after 1991). An issue month without a published value is a run by
    itself."""
    first, out = None, {}
    for i in range(E_FIRST, E_LAST + 1):
        prev = published.get(i - 1)
        here = published.get(i)
        if (first is None or here is None or prev is None or here < prev
                or e_class(i) != e_class(i - 1)):
            first = i
        out[i] = first
    return out


def e_bonus_shown(path, t):
    """Whether the model's path has a bonus credited by accrual date t."""
    return path.bonus_at is not None and t >= path.bonus_at


def e_given_cells(i, dates):
    """Tables whose figure the reference gives for issue month i (a figure
    holds in every table up to the bond's next step): {table index: value}."""
    if i not in E_REFERENCE:
        return {}
    may, octo = E_REFERENCE[i]
    given = {}
    for k in range(6):
        if dates[k] == dates[0]:
            given[k] = may
        if octo is not None and dates[k] == dates[5]:
            given[k] = octo
    return given


def build_series_e(params, with_published=True):
    """Rows {issue: [six values]} for May 1941 to June 1980, and what the
    report prints about them."""
    issues = list(range(E_FIRST, E_LAST + 1))
    bonds = {i: e_bond(i) for i in issues}
    # Without them, nothing may see the published values of the bonds final
    # before May 1991.
    published = {i: v for i, v in PUBLISHED_E.items()
                 if with_published or bonds.get(i) is None or bonds[i].final >= R_FIRST}
    paths = {i: simulate(bonds[i], params, horizon=e_horizon(bonds[i])) for i in issues}
    steps = {i: [value_on(paths[i], r) for r in REDEMPTION] for i in issues}
    dates = {i: [t for t, _ in steps[i]] for i in issues}

    # Level of each class: the mean misfit of the model on the class's
    # evidence; a class without evidence takes the mean of its neighbours'.
    logs = {c: [] for c in E_CLASSES}
    for i, r, v, _ in e_evidence(with_published):
        logs[e_class(i)].append(math.log(v / value_on(paths[i], r)[1]))
    level = {c: sum(x) / len(x) for c, x in logs.items() if x}
    for n, c in enumerate(E_CLASSES):
        if c not in level:
            near = [level[E_CLASSES[m]] for m in (n - 1, n + 1)
                    if 0 <= m < len(E_CLASSES) and E_CLASSES[m] in level]
            level[c] = sum(near) / len(near)

    # Bonds of one run accrued alike by age: at the same age and bonus state
    # their values stand in the ratio of the values they stopped at (the
    # reference rows of 1970 and 1980 do, to the cent). Where a run holds a
    # reference row, its members take the reference figure of their age so
    # scaled, and otherwise follow the model from the run's reference figures.
    group = e_groups(published)
    ties, tie_level = {}, {}
    for j in issues:
        for k, v in e_given_cells(j, dates[j]).items():
            t = dates[j][k]
            key = (t - j, e_bonus_shown(paths[j], t))
            ties.setdefault(group[j], {}).setdefault(key, []).append((j, v))
            tie_level.setdefault(group[j], []).append(math.log(v / steps[j][k][1]))

    def tied_value(i, key):
        j, v = min(ties[group[i]][key], key=lambda jv: abs(jv[0] - i))
        return v if i == j else v * published[i] / published[j]

    rows, source = {}, {}
    for i in issues:
        b = bonds[i]
        c = math.exp(level[e_class(i)])
        vals = [c * v for _, v in steps[i]]
        how = ["model"] * 6
        end = e_end_point(i)
        if end is not None:
            # Carried back from the published end point along the model's
            # own last steps.
            vals = [end * v / paths[i][b.final] for _, v in steps[i]]
            how = ["end point"] * 6
        g = group[i]
        if g in ties:
            keys = [(t - i, e_bonus_shown(paths[i], t)) for t in dates[i]]
            tied = [k for k in range(6) if keys[k] in ties[g]]
            c = math.exp(sum(tie_level[g]) / len(tie_level[g]))
            for k in range(6):
                if k in tied:
                    vals[k], how[k] = tied_value(i, keys[k]), "tied"
                elif tied:
                    # On from the row's nearest tied figure by the model's steps.
                    k0 = min(tied, key=lambda x: abs(x - k))
                    vals[k] = tied_value(i, keys[k0]) * steps[i][k][1] / steps[i][k0][1]
                    how[k] = "run level"
                else:
                    vals[k], how[k] = c * steps[i][k][1], "run level"
        if i in published:
            for k, r in enumerate(REDEMPTION):
                if b.final <= r:
                    vals[k] = published[i]
                    how[k] = "published"
        for k, v in e_given_cells(i, dates[i]).items():
            vals[k] = v
            how[k] = "reference"
        rows[i] = vals
        source[i] = how

    # The largest value of the tables is a reference figure without a row.
    # The class that holds the model's largest value takes the level that
    # makes it that figure, in every cell the model alone gives.
    pinned = {}
    for _ in range(20):
        top = max(issues, key=lambda i: max(cents(v) for v in rows[i]))
        high = max(cents(v) for v in rows[top])
        if abs(high - E_MAX) < 0.001:
            break
        if source[top][rows[top].index(max(rows[top]))] != "model":
            raise SystemExit("largest value falls on a figure not modelled: %s" % name(top))
        scale = E_MAX / max(rows[top])
        for i in issues:
            if e_class(i) == e_class(top):
                for k in range(6):
                    if source[i][k] == "model":
                        rows[i][k] *= scale
                        source[i][k] = "largest"
        pinned[e_class(top)] = pinned.get(e_class(top), 1.0) * scale
    else:
        raise SystemExit("could not pin the largest value")
    rows = {i: [cents(v) for v in vals] for i, vals in rows.items()}
    return rows, {"paths": paths, "dates": dates, "level": level, "source": source,
                  "bonds": bonds, "pinned": pinned}


def series_e_table(rows):
    """All 480 issue months: January to April 1941 repeat May 1941, July to
    December 1980 repeat June 1980."""
    return {mi(y, m): rows[min(max(mi(y, m), E_FIRST), E_LAST)]
            for y in range(1941, 1981) for m in range(1, 13)}


def e_provenance(info):
    """Issue month -> the source of each of its six figures: reference,
    published or derived."""
    out = {}
    for i in range(mi(1941, 1), mi(1981, 1)):
        src = info["source"][min(max(i, E_FIRST), E_LAST)]
        kinds = [s if s in ("reference", "published") else "derived" for s in src]
        if mi(1941, 1) <= i < E_FIRST or i > E_LAST:
            kinds = ["reference"] * 6   # repeats of reference rows
        out[i] = kinds
    return out


def e_leave_out_error():
    """The model fitted without the published values of the bonds final
    before May 1991, against those cells (the reference cells among them
    excepted): (mean, max) of the error in percent, and the cell count."""
    rows, info = build_series_e(E_PARAMS_LEAVE_OUT, with_published=False)
    errors = []
    for i, v in PUBLISHED_E.items():
        for k, r in enumerate(REDEMPTION):
            if info["bonds"][i].final <= r and info["source"][i][k] != "reference":
                errors.append(abs(rows[i][k] / v - 1.0) * 100.0)
    return sum(errors) / len(errors), max(errors), len(errors)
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
    from the last known age rising linearly to the 6% the bond is guaranteed
    from issue at five years."""
    ends = {a: schedule_yield(a, v) for a, v in fixed_schedule_points().items()}
    ends[60] = 0.06

    def y(age):
        if age in ends:
            return ends[age]
        lo = max(a for a in ends if a < age)
        hi = min(a for a in ends if a > age)
        w = (age - lo) / (hi - lo)
        return (1 - w) * ends[lo] + w * ends[hi]

    return y


EE_SCHEDULE = make_schedule()
# Bonds of November 1982 to October 1986 before five years: the same shape
# scaled from the 6% minimum at five years to their 7.5% minimum, which they
# meet at five years.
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
    # Bonds issued before November 1982 accrue like Series E bonds of the time
    # (path simulation, with the Series E rates); later ones by their
    # schedule and the market yield.
    paths = {i: simulate(ee_early_bond(i), E_PARAMS) for i in early}

    def raw(i, r):
        if i in paths:
            return value_on(paths[i], r)[1]
        a = ee_step_age(i, r)
        return 0.0 if a is None else ee_from_1982_value(i, a)

    def accrual_dates(i):
        out = []
        for r in REDEMPTION:
            if i in paths:
                out.append(value_on(paths[i], r)[0])
            else:
                a = ee_step_age(i, r)
                out.append(None if a is None else i + a)
        return out

    # One level per class, from its reference row: the bonds simulated like
    # Series E (January 1980), those of November 1982 to October 1986
    # (January 1985); the schedule of later issues meets its figures itself.
    def ee_level_class(i):
        return 0 if i < mi(1982, 11) else 1 if i < mi(1986, 11) else 2

    logs = {0: [], 1: [], 2: []}
    for i, (may, octo) in EE_REFERENCE.items():
        for r, v in ((R_FIRST, may), (R_LAST, octo)):
            if v and ee_level_class(i) < 2:
                logs[ee_level_class(i)].append(math.log(v / raw(i, r)))
    level = {c: math.exp(sum(x) / len(x)) if x else 1.0 for c, x in logs.items()}

    table, misses, kinds = {}, [], {}
    for i in issues:
        c = level[ee_level_class(i)]
        vals = [cents(c * raw(i, r)) for r in REDEMPTION]
        dates = accrual_dates(i)
        given = set()
        ref = EE_REFERENCE.get(i)
        if ref is not None:
            for k0, v in ((0, ref[0]), (5, ref[1])):
                if v is None:
                    continue
                if vals[k0] != v:
                    misses.append((i, k0 + 1, v, vals[k0]))
                for k in range(6):
                    if dates[k] == dates[k0]:
                        vals[k] = v
                        given.add(k)
        for k, r in enumerate(REDEMPTION):
            if r - i <= 6:   # zeros and the 25.52 of R minus six months
                given.add(k)
        table[i] = vals
        kinds[i] = ["reference" if k in given else "derived" for k in range(6)]
    return table, kinds, {"misses": misses, "level": level}
# ---------------------------------------------------------------------------
# Output

KINDS = ("reference", "published", "derived")


def provenance(kinds):
    """Label of a row from the source of each of its six figures."""
    if len(set(kinds)) == 1:
        return kinds[0]
    given = set(kinds) - {"derived"}
    if len(given) != 1:
        raise SystemExit("a row mixes %s" % sorted(set(kinds)))
    kind = given.pop()
    return kind + ":" + "".join(str(k + 1) for k in range(6) if kinds[k] == kind)


def render(title, table, kinds):
    lines = [
        "# %s" % title,
        "# Written by tools/redemption_model.py; see README.md beside this file.",
        "# provenance: reference = the figures are given; published = the Treasury's",
        "# published value of a bond at final maturity; derived = modelled;",
        "# reference:KEYS = the figures of those tables are given, the others modelled.",
        "year\tmonth\tmay1991\tjun1991\tjul1991\taug1991\tsep1991\toct1991\tprovenance",
    ]
    for i in sorted(table, reverse=True):
        y, m = ym(i)
        vals = "\t".join("%.2f" % v for v in table[i])
        lines.append("%d\t%d\t%s\t%s" % (y, m, vals, provenance(kinds[i])))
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
                min(allv) == E_MIN and max(allv) == E_MAX))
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


def read_data_file(path):
    """{issue month: ([six values], provenance)} of a data file."""
    rows = {}
    with open(path) as f:
        for line in f:
            if line.startswith("#") or line.startswith("year\t") or not line.strip():
                continue
            fields = line.rstrip("\n").split("\t")
            rows[mi(int(fields[0]), int(fields[1]))] = (
                [float(v) for v in fields[2:8]], fields[8])
    return rows


def check_published(path):
    """Compares the data files with the Treasury's published file: a Series E
    cell whose bond is at final maturity holds the published value exactly,
    a row labelled published holds it in every table, no 1991 value exceeds
    the value its bond stopped at, and the reference figures hold. Returns
    the list of faults."""
    published = {}
    with open(path) as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if line.startswith("#") or fields[0] == "series" or len(fields) != 5:
                continue
            per = 2.0 if fields[0] == "EE" else 1.0   # Series EE tables are per $50
            published[(fields[0], mi(int(fields[1]), int(fields[2])))] = (
                round(float(fields[3]) * per, 2), fields[4])
    faults = []
    for series, data_path, first, final_months in (
            ("E", E_FILE, E_FIRST, lambda i: 480 if i <= mi(1965, 11) else 360),
            ("EE", EE_FILE, EE_FIRST, lambda i: 360)):
        rows = read_data_file(data_path)
        for i, (vals, label) in sorted(rows.items()):
            got = published.get((series, min(max(i, first), E_LAST if series == "E" else i)))
            if got is None:
                if label.startswith("published"):
                    faults.append("%s %s: labelled published, no published value" % (series, name(i)))
                continue
            value, status = got
            for k, r in enumerate(REDEMPTION):
                at_final = status == "final" and i + final_months(i) <= r
                if at_final and series == "E" and vals[k] != value:
                    faults.append("%s %s table %d: %.2f, published %.2f"
                                  % (series, name(i), k + 1, vals[k], value))
                if status == "final" and vals[k] > value:
                    faults.append("%s %s table %d: %.2f above the final value %.2f"
                                  % (series, name(i), k + 1, vals[k], value))
            if label == "published" and any(v != value for v in vals):
                faults.append("%s %s: labelled published, differs" % (series, name(i)))
        reference = E_REFERENCE if series == "E" else EE_REFERENCE
        for i, (may, octo) in reference.items():
            vals = rows[i][0]
            if vals[0] != may or (octo is not None and vals[5] != octo):
                faults.append("%s %s: reference figures do not hold" % (series, name(i)))
    return faults


def report(e_rows, e_info, ee_info, facts):
    print("Series E: shared parameters (rates from the month given, percent):")
    print("  " + ", ".join("%s %.2f" % (name(m), r) for m, r in E_PARAMS["rates"]))
    print("  market yield shift %.4f%%" % (100 * E_PARAMS["shift"]))
    print("Series E: class levels (original maturity in months, bonus):")
    for c, lv in e_info["level"].items():
        print("  %s %.4f%s" % (c, math.exp(lv), "  pinned x%.4f" % e_info["pinned"][c]
                                if c in e_info["pinned"] else ""))
    print("Series E: model against its evidence (unscaled):")
    for i, r, v, w in e_evidence(True):
        if w > 1.0 or e_end_point(i) is not None:
            got = value_on(e_info["paths"][i], r)[1]
            print("  %-8s at %-8s %7.2f model %7.2f (%+.2f%%)"
                  % (name(i), name(r), v, got, 100 * (got / v - 1)))
    mean, high, n = e_leave_out_error()
    print("Series E: fitted without the published cells, on those %d cells: "
          "mean %.2f%%, max %.2f%%" % (n, mean, high))
    kinds = e_provenance(e_info)
    for kind in KINDS:
        print("  %s cells: %d" % (kind, sum(k.count(kind) for k in kinds.values())))
    print("Series E: steps above 9% a year (row, step, credited bonus):")
    for i in sorted(e_rows):
        r = e_rows[i]
        for k in range(5):
            t0, t1 = e_info["dates"][i][k], e_info["dates"][i][k + 1]
            if r[k + 1] != r[k] and 2 * ((r[k + 1] / r[k]) ** (6.0 / (t1 - t0)) - 1) > 0.09:
                print("  %s %.2f -> %.2f in %s%s" % (
                    name(i), r[k], r[k + 1], name(t1),
                    " bonus" if e_info["paths"][i].bonus_at == t1 else ""))
    print("Series EE: levels %s" % ", ".join("%.4f" % v for v in ee_info["level"].values()))
    for i, k, want, got in ee_info["misses"]:
        print("  %s table %d: given %.2f model %.2f" % (name(i), k, want, got))
    print("Facts:")
    for label, ok in facts:
        print("  %-40s %s" % (label, "holds" if ok else "FAILS"))


def main(argv):
    if "--fit" in argv:
        rates0, shift0, loss0 = e_fit(False)
        rates, shift, loss = e_fit(True, (rates0, shift0))
        print("FITTED_RATES = %s\nFITTED_SHIFT = %s  # loss %.4f" % (rates, shift, loss))
        print("LEAVE_OUT_RATES = %s\nLEAVE_OUT_SHIFT = %s  # loss %.4f" % (rates0, shift0, loss0))
        return 0
    if "--check-published" in argv:
        path = argv[argv.index("--check-published") + 1]
        if not os.path.exists(path):
            print("published values not found at %s: check skipped" % path)
            return 77
        faults = check_published(path)
        for fault in faults:
            print(fault)
        return 1 if faults else 0
    e_rows, e_info = build_series_e(E_PARAMS)
    e_table = series_e_table(e_rows)
    ee_table, ee_kinds, ee_info = build_series_ee()
    files = {
        E_FILE: render("Series E redemption values per $25 face, redemption months May to October 1991",
                       e_table, e_provenance(e_info)),
        EE_FILE: render("Series EE redemption values per $50 face, redemption months May to October 1991",
                        ee_table, ee_kinds),
    }
    facts = check_facts_e(e_table) + check_facts_ee(ee_table)
    for i, (may, octo) in list(E_REFERENCE.items()):
        assert e_table[i][0] == may and (octo is None or e_table[i][5] == octo), name(i)
    for i, (may, octo) in list(EE_REFERENCE.items()):
        assert ee_table[i][0] == may and (octo is None or ee_table[i][5] == octo), name(i)
    if "--report" in argv:
        report(e_rows, e_info, ee_info, facts)
    failed = [label for label, ok in facts if not ok]
    for label in failed:
        print("fact does not hold: %s" % label, file=sys.stderr)
    if "--check" in argv:
        stale = [f for f, text in files.items()
                 if not os.path.exists(f) or open(f).read() != text]
        for f in stale:
            print("differs from the model: %s" % os.path.relpath(f, ROOT))
        # The README states the measured error; it must be the model's.
        mean, high, _ = e_leave_out_error()
        figures = "a mean of %.2f%% and at most %.2f%%" % (mean, high)
        readme = os.path.join(os.path.dirname(E_FILE), "README.md")
        if figures not in " ".join(open(readme).read().split()):
            print("%s does not state the measured error: %s" % (os.path.relpath(readme, ROOT), figures))
            stale.append(readme)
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
