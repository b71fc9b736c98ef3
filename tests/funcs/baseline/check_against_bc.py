#!/usr/bin/env python3
"""Checks a file of recorded results (precision|expression|shown text) against bc -l at scale
8P+40: each shown number must lie within one unit of its last digit of the true value cut
towards zero. usage: check_against_bc.py <file>"""
import re, subprocess, sys
from fractions import Fraction
defs = """define as(x) { if (x == 1) return 2*a(1); if (x == -1) return -2*a(1); return a(x/sqrt(1-x^2)); }
define ac(x) { return 2*a(1) - as(x); }
define t(x) { return s(x)/c(x); }
define f(n) { auto i, r; r = 1; for (i = 2; i <= n; i++) r *= i; return r; }
define ab(x) { if (x < 0) return -x; return x; }
"""
def to_bc(e):
    m = re.fullmatch(r'(sqrt|exp|log|sin|cos|tan|atan|asin|acos|fact|abs) ?\(?(.*?)\)?', e)
    if m and not re.fullmatch(r'.*\^.*', e) and e.split()[0] in ('sqrt','exp','log','sin','cos','tan','atan','asin','acos','fact','abs') or e.startswith('sqrt('):
        name = re.match(r'[a-z]+', e).group(0); a = e[len(name):].strip()
        return {'sqrt':'sqrt','exp':'e','log':'l','sin':'s','cos':'c','tan':'t','atan':'a','asin':'as','acos':'ac','fact':'f','abs':'ab'}[name] + '(' + a + ')'
    if e.startswith(('int','iup','idw')): return None
    if '^' in e:
        x, y = e.split('^')
        if '.' in y: return f"e(({y})*l({x}))"
        return f"({x})^({y})"
    return e
def trunc(text, places):
    neg = text.startswith('-'); t = text.lstrip('+-')
    if '.' in t: i, fr = t.split('.')
    else: i, fr = t, ''
    fr = (fr + '0'*places)[:places]
    v = int((i or '0') + fr)
    return -v if neg else v
rows = [l.rstrip("\n").split("|") for l in open(sys.argv[1]) if not l.startswith("#")]
bad = 0
for P in (1, 8, 50):
    sub = [r for r in rows if r[0] == str(P)]
    lines = [(r, to_bc(r[1])) for r in sub]
    lines = [(r, b) for r, b in lines if b]
    script = defs + f"scale={8*P+40}\n" + "".join(b + "\n" for _, b in lines) + "quit\n"
    out = subprocess.run(['bc', '-l'], input=script.encode(), capture_output=True, env={'BC_LINE_LENGTH': '0'}).stdout.decode().split('\n')
    for (r, b), ref in zip(lines, out):
        shown = r[2]
        places = len(shown.split('.')[1]) if '.' in shown else 0
        d = abs(trunc(shown, places) - trunc(ref, places))
        if d > 1:
            bad += 1; print("OFF", P, r[1], d, shown[:60], ref[:60])
print("bad", bad, "of", len(rows))
