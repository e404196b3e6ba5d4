// The operator console's own script: confirmation of forms that ask for it, and the live
// page's charts, which poll /live.json and draw on canvases what changed between two polls.
"use strict";

document.querySelectorAll("form[data-confirm]").forEach((form) => {
  form.addEventListener("submit", (event) => {
    if (!window.confirm(form.dataset.confirm)) event.preventDefault();
  });
});

const live = document.getElementById("chart-requests");
if (live) startLive();

function startLive() {
  const keep = 90;           // points on a chart: three minutes at one poll each 2 s
  const history = [];        // {t, requests, refusals, p50, p95, p99, rooms, connections}
  let last = null;
  const status = document.getElementById("live-status");

  // Bucket counts of every endpoint summed, for latency over all requests.
  function merged(figures) {
    const sum = new Array(figures.bounds.length + 1).fill(0);
    for (const e of Object.values(figures.endpoints))
      if (e.latency) e.latency.buckets.forEach((n, i) => { sum[i] += n; });
    return sum;
  }
  // The q-quantile of an interval's bucket counts, in ms (as histogram_quantile does).
  function quantile(bounds, counts, q) {
    const total = counts.reduce((a, b) => a + b, 0);
    if (total === 0) return 0;
    const rank = q * total;
    let below = 0;
    for (let i = 0; i < counts.length; i++) {
      if (counts[i] > 0 && below + counts[i] >= rank) {
        if (i === bounds.length) return bounds[bounds.length - 1] * 1000;
        const low = i === 0 ? 0 : bounds[i - 1];
        return (low + (bounds[i] - low) * (rank - below) / counts[i]) * 1000;
      }
      below += counts[i];
    }
    return bounds[bounds.length - 1] * 1000;
  }
  const total = (figures, key) =>
    Object.values(figures.endpoints).reduce((a, e) => a + (e[key] || 0), 0);
  const gauge = (figures, name) => figures.gauges[name] || 0;

  function draw(id, series, unit) {
    const canvas = document.getElementById(id);
    const ratio = window.devicePixelRatio || 1;
    const width = canvas.clientWidth, height = canvas.clientHeight;
    canvas.width = width * ratio;
    canvas.height = height * ratio;
    const g = canvas.getContext("2d");
    g.scale(ratio, ratio);
    g.clearRect(0, 0, width, height);
    const left = 44, bottom = height - 18, top = 8, right = width - 8;
    let max = 0;
    for (const s of series) for (const v of s.values) max = Math.max(max, v);
    max = max > 0 ? max * 1.15 : 1;
    g.font = "11px sans-serif";
    g.fillStyle = "#667085";
    g.strokeStyle = "#d9dee7";
    for (let i = 0; i <= 4; i++) {
      const y = bottom - (bottom - top) * i / 4;
      g.beginPath(); g.moveTo(left, y); g.lineTo(right, y); g.stroke();
      const value = max * i / 4;
      g.fillText(value >= 100 ? value.toFixed(0) : value.toFixed(value >= 10 ? 1 : 2), 2, y + 4);
    }
    g.fillText(unit, left, height - 4);
    let legend = left + 6;
    series.forEach((s) => {
      g.strokeStyle = s.colour;
      g.lineWidth = 2;
      g.beginPath();
      s.values.forEach((v, i) => {
        const x = left + (right - left) * i / Math.max(keep - 1, 1);
        const y = bottom - (bottom - top) * v / max;
        if (i === 0) g.moveTo(x, y); else g.lineTo(x, y);
      });
      g.stroke();
      g.fillStyle = s.colour;
      g.fillText(s.name, legend, top + 10);
      legend += g.measureText(s.name).width + 14;
    });
  }

  function table(figures, before, seconds) {
    const body = document.querySelector("#endpoints tbody");
    const rows = Object.entries(figures.endpoints).map(([name, e]) => {
      const b = (before && before.endpoints[name]) || {};
      const rate = ((e.requests || 0) - (b.requests || 0)) / seconds;
      const refused = ((e.refusals || 0) - (b.refusals || 0)) / seconds;
      const counts = e.latency ? e.latency.buckets.map((n, i) =>
        n - (b.latency ? b.latency.buckets[i] : 0)) : [];
      return { name, rate, refused, p95: quantile(figures.bounds, counts, 0.95),
               total: e.requests || 0 };
    }).sort((a, b) => b.rate - a.rate || b.total - a.total);
    const top = Math.max(...rows.map((r) => r.rate), 1e-9);
    body.replaceChildren(...rows.map((r) => {
      const tr = document.createElement("tr");
      const cells = [r.name, r.rate.toFixed(1), r.refused.toFixed(1), r.p95.toFixed(2), r.total];
      cells.forEach((text, i) => {
        const td = document.createElement("td");
        if (i === 1) {
          td.className = "bar";
          const bar = document.createElement("span");
          bar.style.width = (100 * r.rate / top).toFixed(0) + "%";
          const label = document.createElement("b");
          label.textContent = text;
          td.append(bar, label);
        } else {
          td.textContent = text;
        }
        tr.append(td);
      });
      return tr;
    }));
  }

  async function poll() {
    try {
      const answer = await fetch("/live.json", { credentials: "same-origin", cache: "no-store" });
      if (answer.status !== 200) {
        status.textContent = "Logged out: log in again to see the figures.";
        return;
      }
      const figures = await answer.json();
      if (last) {
        const seconds = Math.max(figures.at - last.at, 0.001);
        const counts = merged(figures).map((n, i) => n - merged(last)[i]);
        history.push({
          requests: (total(figures, "requests") - total(last, "requests")) / seconds,
          refusals: (total(figures, "refusals") - total(last, "refusals")) / seconds,
          p50: quantile(figures.bounds, counts, 0.5),
          p95: quantile(figures.bounds, counts, 0.95),
          p99: quantile(figures.bounds, counts, 0.99),
          rooms: gauge(figures, "quorlin_rooms_open"),
          connections: gauge(figures, "quorlin_room_connections"),
          http: gauge(figures, "quorlin_http_connections"),
        });
        if (history.length > keep) history.shift();
        const pick = (key) => history.map((h) => h[key]);
        draw("chart-requests", [{ name: "requests", colour: "#2f5bd3", values: pick("requests") },
                                { name: "refusals", colour: "#b42318", values: pick("refusals") }],
             "per second");
        draw("chart-latency", [{ name: "p50", colour: "#067647", values: pick("p50") },
                               { name: "p95", colour: "#dc6803", values: pick("p95") },
                               { name: "p99", colour: "#b42318", values: pick("p99") }], "ms");
        draw("chart-rooms", [{ name: "rooms", colour: "#7a5af8", values: pick("rooms") },
                             { name: "room conn.", colour: "#2f5bd3", values: pick("connections") },
                             { name: "http conn.", colour: "#667085", values: pick("http") }],
             "open");
        table(figures, last, seconds);
        status.textContent = "Server time " + figures.serverTime + " UTC, updated every 2 s.";
      }
      last = figures;
    } catch (error) {
      status.textContent = "The server does not answer (" + error + ").";
    }
    window.setTimeout(poll, 2000);
  }
  poll();
}
