#!/usr/bin/env python3
"""Tests of tools/redemption_model.py: its rules on made-up value files, and
its predictions against a published month (skipped without the shared
value files)."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import redemption_model as rm  # noqa: E402

mi = rm.mi
SHARED = os.environ.get("KOPRA_SHARED_DIR", os.path.join(rm.ROOT, "..", "shared"))
VALUES = os.path.join(SHARED, "treasury-value-files")


class ValueFiles:
    """A directory of made-up value files: {(letter, month, issue): cents},
    written one file per redemption month."""

    def __init__(self, records):
        self.dir = tempfile.mkdtemp()
        for month in sorted({m for _, m, _ in records}):
            mine = {k: v for k, v in records.items() if k[1] == month}
            y, m = rm.ym(month)
            with open(os.path.join(self.dir, "sb%04d%02d.asc" % (y, m)), "wb") as f:
                f.write(rm.value_file_text(mine, month, month).encode("ascii"))

    def model(self):
        return rm.Model(rm.Published(self.dir))

    def close(self):
        shutil.rmtree(self.dir)


def e_history(issue, start_month, start_cents, rate, months):
    """A Series E bond's published values: from a whole-cent start, its
    rate from there, rounded to the nearest cent, shown in every month."""
    dates = rm.e_accrual_dates(issue)
    out = {}
    for month in months:
        t = max(d for d in dates if d <= month)
        k = (t - start_month) / 6.0
        out[("E", month, issue)] = rm.round_cents(start_cents * (1 + rate / 200.0) ** k)
    return out


MONTHS = range(mi(1992, 11), mi(1995, 5))


class CarryingBack(unittest.TestCase):
    def test_steps_back_to_the_whole_cent_start(self):
        # January 1980: 7.5% from the bonus of January 1991 on.
        issue = mi(1980, 1)
        files = ValueFiles(e_history(issue, mi(1991, 1), 4549, 7.5, MONTHS))
        try:
            model = files.model()
            cases = [(mi(1991, 1), 4549, "carried 3"), (mi(1991, 7), 4720, "carried 2"),
                     (mi(1992, 1), 4897, "carried 1")]
            for t, cents, label in cases:
                cell = model.e_cell(issue, t)
                self.assertEqual((cell.cents, cell.label()), (cents, label), rm.name(t))
            self.assertEqual(model.inconsistent, [])
        finally:
            files.close()

    def test_a_value_no_whole_cent_start_explains_is_reported(self):
        issue = mi(1980, 1)
        records = e_history(issue, mi(1991, 1), 4549, 7.5, MONTHS)
        for month in range(mi(1994, 7), mi(1995, 1)):
            records[("E", month, issue)] += 1
        files = ValueFiles(records)
        try:
            model = files.model()
            model.e_cell(issue, mi(1991, 1))
            self.assertEqual(len(model.inconsistent), 1)
        finally:
            files.close()

    def test_a_period_start_fixes_the_period_before(self):
        # March 1964: 8.5% to its period's end in December 1991, then 6%
        # from the value there; the bonus of June 1991 starts the 8.5% run.
        issue = mi(1964, 3)
        start = rm.round_cents(12000 * 1.0425)
        files = ValueFiles(e_history(issue, mi(1991, 12), start, 6.0, MONTHS))
        try:
            model = files.model()
            self.assertEqual(model.e_cell(issue, mi(1991, 6)).cents, 12000)
            self.assertEqual(model.e_cell(issue, mi(1991, 6)).label(), "carried 2")
            before = model.e_cell(issue, mi(1990, 12))
            self.assertEqual(before.label(), "modelled bonus")
            self.assertLess(before.cents, round(12000 / 1.0425))
        finally:
            files.close()

    def test_a_bond_at_final_maturity_is_published(self):
        issue = mi(1951, 8)   # final in August 1991
        files = ValueFiles({("E", m, issue): 16660 for m in MONTHS})
        try:
            model = files.model()
            final = model.e_cell(issue, mi(1991, 8))
            self.assertEqual((final.cents, final.kind), (16660, "published"))
            before = model.e_cell(issue, mi(1991, 2))
            self.assertEqual(before.cents, rm.round_cents(16660 / 1.0425))
        finally:
            files.close()

    def test_series_ee_rounds_up_from_the_value_at_maturity(self):
        # January 1980: eleven years, then 6% on 32.12, every value rounded up.
        issue = mi(1980, 1)
        records = {}
        for month in MONTHS:
            k = (month - mi(1991, 1)) // 6
            records[("N", month, issue)] = rm.ceil_cents(3212 * 1.03 ** k)
        files = ValueFiles(records)
        try:
            model = files.model()
            self.assertEqual(model.ee_cell(issue, mi(1991, 1)).cents, 3212)
            self.assertEqual(model.ee_cell(issue, mi(1991, 7)).cents, 3309)
            self.assertEqual(model.ee_cell(issue, mi(1990, 7)).label(), "modelled maturity")
        finally:
            files.close()


class BonusAndMarket(unittest.TestCase):
    def test_a_market_step_no_file_shows_follows_from_the_bonus(self):
        # April 1959 keeps its market-based value from March 1983 beside 6%
        # on the bonus of March 1991. Both grew from its value of March
        # 1980: the bonus at the minimum raised by a half point, the
        # market-based start at the minimum alone. Only 6% steps are shown
        # (as in the files: none shows the step of September 1993).
        issue = mi(1959, 4)
        base, bonus, credit = mi(1983, 3), mi(1991, 3), mi(1980, 3)
        w = 5059
        u = rm.round_cents(w * rm.e_guaranteed_growth(issue, credit, base))
        gb = rm.round_cents(w * rm.e_guaranteed_growth(issue, credit, bonus, 0.5))
        means = {19: 8.0, 20: 7.75, 21: 7.75, 22: 7.5, 23: 7.5}
        records = {}
        months = list(range(mi(1993, 5), mi(1993, 9))) + list(range(mi(1994, 3), mi(1995, 3)))
        for month in months:
            t = max(d for d in rm.e_accrual_dates(issue) if d <= month)
            n = (t - base) // 6
            market = rm.round_cents(u * (1 + means[n] / 200.0) ** n)
            six = rm.round_cents(gb * 1.03 ** ((t - bonus) / 6.0))
            self.assertLess(market, six)
            records[("E", month, issue)] = six
        files = ValueFiles(records)
        try:
            model = files.model()
            model.market = rm.Market(None, windows={(0, n): (n * (y - 0.1), n * (y + 0.1))
                                                    for n, y in means.items()})
            hidden = rm.round_cents(u * 1.04 ** 19)
            self.assertGreater(hidden, rm.round_cents(gb * 1.03 ** 3))
            self.assertEqual(model.e_cell(issue, mi(1992, 9)).cents, hidden)
        finally:
            files.close()


class MarketAverages(unittest.TestCase):
    def test_a_mean_the_windows_pin_is_known_an_open_one_estimated(self):
        # Two averages: their sum is fixed to within a quarter point's bin,
        # the second alone only loosely.
        market = rm.Market(None, windows={(0, 2): (15.80, 16.20), (1, 2): (6.0, 9.0)})
        known, estimate, possible = market.mean(0, 2, 0.25)
        self.assertEqual(known, 8.0)
        known, estimate, possible = market.mean(1, 2, 0.25)
        self.assertIsNone(known)
        self.assertIn(estimate, possible)
        self.assertEqual((possible[0], possible[-1]), (6.0, 9.0))

    def test_a_value_at_maturity_no_file_shows_is_taken_from_later_values(self):
        # May 1983 matures in May 1993 at the higher of 7.5% and its market
        # yield, a quarter-point figure: 26.11 at 7.5%, 26.72 at 7.75%. No
        # later value may lie below 4% on it.
        issue = mi(1983, 5)
        cases = [("values just above 4% on 26.11", [2668, 2725], 2611),
                 ("values that 4% on either allows", [2900, 3000], None)]
        for label, later, expected in cases:
            records = {("N", mi(1993, 11) + 6 * k, issue): v for k, v in enumerate(later)}
            files = ValueFiles(records)
            try:
                published = rm.Published(files.dir)
                self.assertEqual(rm.Market._om_value(published, issue), expected, label)
            finally:
                files.close()

    def test_after_maturity_the_early_bonds_take_the_hundredth(self):
        # November 1982 after its ten years: the mean from issue to the
        # hundredth (7.66% after 21 half-years), not to the quarter point.
        files = ValueFiles({})
        try:
            model = files.model()
            model.market = rm.Market(None, windows={(0, 21): (160.755, 160.965)})
            cell = model.ee_cell(mi(1982, 11), mi(1993, 5))
            self.assertEqual(cell.cents, rm.ceil_cents(1250 * (1 + 7.66 / 200.0) ** 21))
        finally:
            files.close()

    def test_contradicting_windows_are_refused(self):
        market = rm.Market(None, windows={(0, 2): (10.0, 11.0), (0, 1): (12.0, 13.0)})
        with self.assertRaises(SystemExit):
            market.bounds(0, 2)


class Layout(unittest.TestCase):
    def test_lines_end_after_their_last_slot(self):
        records = {("E", mi(1992, 11), mi(1980, m)): 5000 + m for m in range(1, 7)}
        records.update({("N", mi(1992, 11), mi(1992, m)): rm.NO_PAY for m in range(6, 12)})
        records[("N", mi(1992, 11), mi(1992, 5))] = 1276
        text = rm.value_file_text(records, mi(1992, 11), mi(1992, 11))
        self.assertEqual(text, "E1992111980005001005002005003005004005005005006\r\n"
                               "N1992111992" + " " * 24 + "001276" + "NO PAY" * 6 + "\r\n")
        path = os.path.join(tempfile.mkdtemp(), "sb199211.asc")
        with open(path, "wb") as f:
            f.write(text.encode("ascii"))
        back = {(s, r, i): v for s, r, i, v in rm.read_value_file(path)}
        self.assertEqual(back, records)
        shutil.rmtree(os.path.dirname(path))

    @unittest.skipUnless(os.path.isdir(VALUES), "value files not found")
    def test_a_month_every_file_shows_is_predicted_as_published(self):
        model = rm.Model(rm.Published(VALUES))
        month = mi(1992, 11)
        text = rm.value_file_text(rm.predict_records(model, month, month), month, month)
        with open(os.path.join(VALUES, "sb199211.asc"), "rb") as f:
            published = [line for line in f.read().decode("ascii").split("\r\n")
                         if line[:7] in ("E199211", "N199211")]
        self.assertEqual(text.split("\r\n")[:-1], published)


if __name__ == "__main__":
    unittest.main()
