#!/usr/bin/env python3
"""Independent working of the sample house examples/Maison.bld.

Recomputes, from the rules of the heat balance and the values of the project
file and of the sample libraries (data/CLM, data/GLZ, data/MCT), the January
and seasonal figures of the house under SIA 380/1 (comparison), EN 13790 and
the Italian method: element conductances, losses, gains, utilisation factors,
heating demand per m2 and design heating power. It reads nothing of the
program: the figures that test_maison.cpp expects come from its output
(kept in maison-working.md beside it).

Run from anywhere: python3 tests/zones/data/maison-working.py
"""
import csv
import math
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
DAYS = [0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]


def round_digits(v, n):
    """Halves away from zero."""
    f = 10.0 ** n
    return math.floor(v * f + 0.5) / f if v > 0 else math.ceil(v * f - 0.5) / f


# ---- Libraries --------------------------------------------------------------

def read_station(name):
    values = {}
    section = None
    with open(os.path.join(ROOT, "data/CLM/stations-exemple.CLM"), encoding="latin1") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                section = line[1:-1]
            elif section == name and "=" in line:
                k, v = line.split("=", 1)
                values[k] = v
    s = {"TeMin": float(values["Te min"]), "Altitude": float(values["Altitude"])}
    for key in ("Te", "GH", "GS", "GE", "GN", "GW"):
        s[key] = [0.0] + [float(x) for x in values[key + " Mth"].split(",")]
    s["TeYear"] = sum(DAYS[m] * s["Te"][m] for m in range(1, 13)) / 365
    return s


def read_table(path):
    with open(os.path.join(ROOT, path), encoding="latin1") as f:
        rows = list(csv.reader(f))
    header = [h.split(":")[0] for h in rows[0]]
    return [dict(zip(header, r)) for r in rows[1:] if r]


MATERIALS = {r["uqId"].strip("{}").upper(): r for r in read_table("data/MCT/matfile.mt2")}
GLAZINGS = {r["uqid"].upper(): r for r in read_table("data/GLZ/glazings.GL3")}


# ---- The project file -------------------------------------------------------

class Block:
    def __init__(self, kind, parent=None):
        self.kind, self.parent, self.props, self.children = kind, parent, {}, []

    def num(self, key):
        return float(self.props[key])

    def nums(self, key):
        return [float(x) for x in self.props[key].split(",")]


def read_project(path):
    root = Block("ROOT")
    cur = root
    with open(path, encoding="latin1") as f:
        for raw in f:
            line = raw.strip()
            if line.startswith("BEGIN "):
                b = Block(line[6:].strip(), cur)
                cur.children.append(b)
                cur = b
            elif line == "END":
                cur = cur.parent
            elif "=" in line:
                k, v = line.split("=", 1)
                cur.props[k.strip()] = v.strip()
    return next(b for b in root.children if b.kind == "BUILDING")


# ---- Envelope ---------------------------------------------------------------

def layer_u(env, flow):
    """Layer U: inner resistance by heat flow, outer by adjacency, 2 decimals."""
    ids = [x.strip().strip("{}").upper() for x in env.props["U_Element_Type"].split(",")]
    widths = env.nums("U_Element_Width")
    r = 0.0
    for i, w in zip(ids, widths):
        m = MATERIALS[i]
        d = float(m["FixedThickness"]) if float(m["FixedThickness"]) > 0 else w
        r += d / float(m["Conductivity"])
    rsi = {1: 0.10, 2: 0.17}.get(flow, 0.13)
    adj = int(env.num("Against_P"))
    rse = 0.04 if adj == 0 else (0.0 if adj == 1 else 0.13)
    return round_digits(1 / (r + rsi + rse), 2)


FLOW = {"ENVELOPPE_ROOF": 1, "ENVELOPPE_FLOOR": 2, "ENVELOPPE_WALL": 3}


def opening_area(item):
    if item.kind in ("WINDOW", "DOOR"):
        return item.num("Area_B") * item.num("NbObjects")
    return item.num("Area_B")


def net_area(env):
    return env.num("Area_B") - sum(opening_area(c) for c in env.children)


def envelope_u(env):
    if env.props["U_Element_calculated"] != "0":
        return layer_u(env, FLOW[env.kind])
    return env.num("U_Value")


def envelope_h(env):
    return envelope_u(env) * net_area(env) + env.num("Length") * env.num("U_Value_Lin")


def window_values(w, family):
    glz = GLAZINGS[w.props["glz_type"].strip("{}").upper()]
    a = w.num("Area_B") * w.num("NbObjects")
    frame = w.num("Frm_Fraction")
    edge = w.num("Length") * w.num("NbObjects")
    u = float(glz["U"])                       # on an exterior wall: no correction
    h = a * (w.num("Frm_U_Value") * frame + u * (1 - frame)) + edge * w.num("U_Value_Lin")
    g = 0.9 * float(glz["Gp"]) if family == 0 else float(glz["Gg"])
    return a, frame, h, g


def item_h(item, family):
    if item.kind == "WINDOW":
        return window_values(item, family)[2]
    if item.kind == "DOOR":
        assert item.props["U_Element_calculated"] == "0"
        return (item.num("U_Value") * item.num("Area_B") * item.num("NbObjects")
                + item.num("Length") * item.num("U_Value_Lin") * item.num("NbObjects"))
    if item.kind == "THERMLIN":
        return item.num("Length") * item.num("U_Value_Lin")
    raise ValueError(item.kind)


def reduction_factor(env, soil):
    adj = int(env.num("Against_P"))
    if adj == 0:
        return 1.0
    assert adj == 1 and env.kind == "ENVELOPPE_FLOOR" and env.props["GroundCalc"] == "0"
    # Floor on the ground, EN ISO 13370 (the floor has no items: mean U = U).
    area, p, z = env.num("Area_B"), env.num("Perimeter"), env.num("Depth")
    uf = envelope_h(env) / net_area(env)
    b1 = 2 * area / p
    dt = env.num("Thickness") + soil * (1 / uf + 0.04)
    if b1 > dt + z / 2:
        hg = area * 2 * soil * math.log(math.pi * b1 / (dt + z / 2) + 1) / (math.pi * b1 + dt + z / 2)
    else:
        k = (math.pi / 2 + 0.5) / math.log(math.pi + 1) - 1
        hg = area * soil / (k * b1 + dt + z / 2)
    return hg / (area * uf)


def radiation_on_plane(azimuth, tilt, st, m):
    a = azimuth + 360 if azimuth < 22.5 else azimuth
    sector = {45: 1, 90: 2, 135: 3, 180: 4, 225: 5, 270: 6, 315: 7, 360: 8}[round(a / 45) * 45]
    e, s, w, n = st["GE"][m], st["GS"][m], st["GW"][m], st["GN"][m]
    f = {1: math.sqrt(n * e), 2: e, 3: math.sqrt(e * s), 4: s, 5: math.sqrt(s * w), 6: w,
         7: math.sqrt(w * n), 8: n}[sector]
    return st["GH"][m] + tilt / 90 * (f - st["GH"][m])


# ---- The zone -----------------------------------------------------------------

def calculate(building, calc_type):
    family = {0: 0, 1: 0, 4: 1, 5: 2}[calc_type]
    st = read_station(building.props["Station"])
    zone = next(b for b in building.children if b.kind == "ZHABIT")
    soil = building.num("Soil_Cond")
    altitude = building.num("Altitude")              # types 0, 4, 5: the property
    calc_altitude = st["Altitude"] if calc_type in (1, 2, 3) else altitude
    rho_c = (1220 - 0.14 * calc_altitude) / 3600
    # The zone's own values, or under the proof (type 1, value set 1) the
    # standard values of its use category.
    assert zone.props["Cat_Building"] == "2"
    if calc_type == 1:
        own = dict(temp=20, persons=None, area_per_person=60, presence=12, heat=70, el=80,
                   el_factor=0.7, day=0.7, night=0.7, hot_water_year=50)
    else:
        own = dict(temp=zone.num("Int_Temp"), persons=zone.num("People"),
                   presence=zone.num("Occ_People"), heat=zone.num("Heat_People"),
                   el=zone.num("El_Cons"), el_factor=zone.num("Fact_Elect"),
                   day=zone.num("SAir_Change_Day"), night=zone.num("SAir_Change_Night"),
                   hot_water_year=None)
        assert zone.num("Water_Needs") == 0          # no hot water in the own values
    ti = own["temp"]
    capa = zone.num("Capa_Th")
    levels = list(zip(zone.nums("ALevelsArea_B"), zone.nums("AlevelsHeight")))
    sre0 = sum(a for a, _ in levels)
    if family == 2:
        f = 0.8 if capa > 600 else (0.85 if capa >= 300 else 0.9)
        sre = sum(f * a for a, _ in levels)
    else:
        sre = sum(a * h / 3 if h > 3 else a for a, h in levels)

    assert zone.props["Air_Change"] == "1" and zone.props["Ventilation"] == "0"
    occ = zone.num("Occ_People")
    rate = (own["day"] * occ + own["night"] * (24 - occ)) / 24
    flow = rate * sre0
    hv = rho_c * flow
    # Design flow: SIA 380/1 with own values raises it to the proof day rate
    # of category 2 (0.7), unless the ventilation is mechanical.
    design_flow = max(flow, sre0 * 0.7) if calc_type == 0 else flow
    persons = own["persons"] if own["persons"] is not None else sre0 / own["area_per_person"]
    hot_water = own["hot_water_year"] or 0.0      # January to December: the whole year

    # Elements in tree order, with b and H.
    elements = []
    for env in zone.children:
        b = reduction_factor(env, soil)
        elements.append((env, env, b, envelope_h(env)))
        for item in env.children:
            elements.append((item, env, b, item_h(item, family)))
    ht = sum(b * h for _, _, b, h in elements)
    tau = capa * sre / ht / 3.6

    def loss(env, b, h, m):
        return (ti - st["Te"][m]) * DAYS[m] * b * h * 0.0864

    def solar(item, env, m):
        if item.kind != "WINDOW":
            return 0.0
        a, frame, _, g = window_values(item, family)
        assert item.props["Shading"] == "1"
        i = radiation_on_plane(env.num("Orientation"), env.num("Incline"), st, m)
        return (1 - item.num("Shd_Factor")) * a * (1 - frame) * (1 - item.num("Crtn_Fraction")) * g * i

    def balance(m):
        electric = sre0 * own["el"] * own["el_factor"] * DAYS[m] / 365
        people = persons * own["presence"] * DAYS[m] * own["heat"] * 0.0036
        qv = hv * (ti - st["Te"][m]) * DAYS[m] * 0.0864
        gains = people + electric + sum(solar(e, env, m) for e, env, _, _ in elements)
        split = {"ENVELOPPE_WALL": 0.0, "ENVELOPPE_ROOF": 0.0, "ENVELOPPE_FLOOR": 0.0}
        losses = qv
        for e, env, b, h in elements:
            q = loss(env, b, h, m)
            losses += q
            # Windows answer no wall, roof or floor loss: theirs stays "other".
            if e.kind != "WINDOW":
                split[env.kind] += q
        gamma = gains / losses
        if family == 0:
            a = 1 + tau / 16
            k = {2: 0.9, 3: 0.8}.get(int(zone.num("Htg_Reg")), 1.0)
        else:
            a = 1 + tau / 15 if tau >= 12 else 0.8 + tau / 70
            k = 1.0
        eta = k * (1 - gamma ** a) / (1 - gamma ** (a + 1))
        return dict(people=people, electric=electric, gains=gains, losses=losses, qv=qv,
                    h=hv + ht, wall=split["ENVELOPPE_WALL"], roof=split["ENVELOPPE_ROOF"],
                    floor=split["ENVELOPPE_FLOOR"], eta=eta, qh=losses - eta * gains)

    # Design heating power.
    te_design = st["TeMin"]
    if family == 0:
        corr = (altitude - st["Altitude"]) * -0.005 if altitude > st["Altitude"] else 0.0
        corr -= 1 if 100 < tau <= 200 else 2 if 50 < tau <= 100 else 3 if 0 < tau <= 50 else 0
        te_design = st["TeMin"] + math.trunc(corr + 0.5)
    fg = (ti - st["TeYear"]) / (ti - te_design)
    htie = htig = hopen = 0.0
    for e, env, b, h in elements:
        if e.kind in ("WINDOW", "DOOR"):
            hopen += h * b
        if e is env:
            group = h + sum(hh for ee, en, _, hh in elements if en is env and ee is not env)
            if env.num("Against_P") == 0:
                htie += group
            else:
                depth = env.num("Depth")
                fg1 = (1.5 if depth <= 2 else 1.3 if depth <= 5 else 1.2) if family == 0 else 1.45
                htig += group * b * fg1 * fg
    power = dict(HVentilation=round_digits(rho_c * design_flow, 1), HTie=round_digits(htie, 1),
                 HTig=round_digits(htig, 1), HOpenings=hopen, TeDesign=te_design)
    power["PhiWater"] = round_digits(sre0 * hot_water / 8760 * 0.2777 * 1000, 0)
    power["PhiTotal"] = round_digits((power["HVentilation"] + power["HTie"] + power["HTig"])
                                     * (ti - te_design), 1)

    # Post-calculation over the season (January to December here).
    efficiency = building.num("F_Utile")
    if family == 2:
        efficiency = (75 + 3 * math.log10(round_digits(power["PhiTotal"] / 1000, 2))) / 100
    reg = {1: 1.0, 2: 0.9, 3: 0.8}[int(zone.num("Htg_Reg"))]
    a0, tau0 = zone.num("a0"), zone.num("tao0")
    months = {}
    season = dict(WAU=0.0, WAI=0.0, WAS=0.0, WPA=0.0, WPE=0.0, WPR=0.0, WPT=0.0, WPF=0.0, WIS=0.0,
                  WRE=0.0, WGU=0.0, QgSum=0.0)
    for m in range(1, 13):
        bal = balance(m)
        trans = (bal["losses"] - bal["qv"]) / sre
        qv = bal["qv"] / sre
        internal = (bal["people"] + bal["electric"]) / sre
        gains = bal["gains"] / sre
        tau_p = capa * sre0 / bal["h"] / 3.6
        gamma = gains / (qv + trans)
        if family == 0:
            a = a0 + tau_p / tau0
            eta = reg * (1 - gamma ** a) / (1 - gamma ** (a + 1))
        else:
            a = 1 + tau_p / 15 if tau_p >= 12 else 0.8 + tau_p / 70
            eta = (1 - gamma ** a) / (1 - gamma ** (a + 1))
        qh = max(trans + qv - gains * eta, 0.0)
        months[m] = dict(balance=bal, Qt=trans, Qv=qv, Qi=internal, Qs=gains - internal,
                         eta=eta, Qh=qh, tau=tau_p)
        season["WAU"] += qh
        season["WAI"] += internal
        season["WAS"] += gains - internal
        season["WPA"] += qv
        season["WPE"] += bal["wall"] / sre
        season["WPR"] += bal["floor"] / sre
        season["WPT"] += bal["roof"] / sre
        season["WPF"] += trans - (bal["wall"] + bal["floor"] + bal["roof"]) / sre
        season["WIS"] += gains
        season["WRE"] += (1 - eta) * gains
        season["WGU"] += trans + qv - bal["qh"] / sre
        season["QgSum"] += gains * eta
    season["Qg"] = round_digits(season["QgSum"] / season["WIS"], 2)
    season["WTO"] = season["WPT"] + season["WPE"] + season["WPF"] + season["WPA"] + season["WPR"]
    season["WET"] = efficiency
    season["WEF"] = max(math.trunc(season["WAU"] / efficiency), 0)
    season["WEC"] = hot_water
    season["WEC2"] = math.trunc(hot_water / efficiency)
    return dict(sre=sre, sre0=sre0, hv=hv, ht=ht, tau=tau, elements=elements, power=power,
                months=months, season=season)


def main():
    building = read_project(os.path.join(ROOT, "examples/Maison.bld"))
    for calc_type, label in ((0, "SIA 380/1 (type 0)"), (1, "SIA 380/1 proof (type 1)"),
                             (4, "EN 13790 (type 4)"),
                             (5, "Italy (type 5)")):
        r = calculate(building, calc_type)
        print(f"## {label}")
        print(f"SRE0 {r['sre0']:.4f} m2, SRE {r['sre']:.4f} m2, H_V {r['hv']:.6f} W/K, "
              f"b x H of the elements {r['ht']:.6f} W/K, tau(January) {r['tau']:.6f} h")
        for e, env, b, h in r["elements"]:
            print(f"  {e.kind:16s} {e.props['Name'].encode('latin1').decode('latin1'):28s} "
                  f"b {b:.6f}  H {h:.6f}")
        jan = r["months"][1]
        bal = jan["balance"]
        print("January balance [MJ]: " + ", ".join(
            f"{k} {bal[k]:.6f}" for k in ("gains", "losses", "qv", "wall", "roof", "floor",
                                         "h", "eta", "qh")))
        print(f"January per m2: Qt {jan['Qt']:.6f}, Qv {jan['Qv']:.6f}, Qi {jan['Qi']:.6f}, "
              f"Qs {jan['Qs']:.6f}, eta {jan['eta']:.6f}, Qh {jan['Qh']:.6f}")
        print("Season per m2: " + ", ".join(f"{k} {v:.6f}" for k, v in r["season"].items()))
        print("Design power: " + ", ".join(f"{k} {v:.6f}" for k, v in r["power"].items()))
        print()


if __name__ == "__main__":
    main()
