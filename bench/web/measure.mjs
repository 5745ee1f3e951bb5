// Figures of the browser build in headless Chromium as a phone (390 x 844, DPR 3): bytes
// downloaded (compressed, as served) before the title and for a first game, navigation ->
// title time, and the longest requestAnimationFrame gap while dressing and while a room
// picture is taken. bash bench/web/measure.sh runs it; figures in bench/README.md.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const arg = (name, dflt) => { const i = process.argv.indexOf('--' + name); return i > 0 ? process.argv[i + 1] : dflt; };
const require = createRequire(path.join(path.resolve(arg('modules', '.')), 'x.js'));
const puppeteer = require('puppeteer-core');
const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const site = path.resolve(arg('site', path.join(repo, 'build/web/site')));
const onPath = (name) => (process.env.PATH || '').split(':').map((d) => path.join(d, name)).find((f) => fs.existsSync(f));
const chromium = arg('chromium', process.env.ATELIER_CHROMIUM || onPath('chromium') || onPath('chromium-browser'));

const server = await new Promise((resolve) => {
  const p = spawn('python3', [path.join(repo, 'scripts/web_serve.py'), '--dir', site, '--port', '0'],
    { env: { ...process.env, ATELIER_SERVE_QUIET: '1' }, stdio: ['ignore', 'pipe', 'inherit'] });
  p.stdout.on('data', (d) => { const m = /:(\d+)\//.exec(String(d)); if (m) resolve({ p, url: `http://127.0.0.1:${m[1]}/` }); });
});
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'atelier-bench-'));
const flags = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--no-first-run', '--mute-audio'];
if (process.getuid() === 0) flags.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromium, userDataDir: profile, args: flags, protocolTimeout: 120000 });
const page = await browser.newPage();
await page.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
await page.setRequestInterception(true);
page.on('request', (r) => {
  const u = new URL(r.url());
  if (u.hostname === '127.0.0.1') return r.continue();
  return r.respond({ status: 200, contentType: 'application/json', headers: { 'Access-Control-Allow-Origin': '*' }, body: '{"code":200,"data":[]}' });
});
const cdp = await page.createCDPSession();
await cdp.send('Network.enable');
let bytes = 0;
const perUrl = {};
cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
cdp.on('Network.responseReceived', (e) => { perUrl[e.requestId] = e.response.url; });

const nodes = async () => JSON.parse(await page.evaluate(() => window.atelier.dump()));
async function touch(re) {
  const end = Date.now() + 15000;
  let n;
  while (!(n = (await nodes()).find((x) => x.active && x.visible && re.test(x.path)))) {
    if (Date.now() > end) throw new Error('no node ' + re);
    await new Promise((r) => setTimeout(r, 150));
  }
  const b = await page.evaluate(() => { const c = document.getElementById('canvas'), r = c.getBoundingClientRect(); return [r.left, r.top, r.width / c.width, r.height / c.height]; });
  await page.touchscreen.tap(b[0] + (n.rect[0] + n.rect[2] / 2) * b[2], b[1] + (n.rect[1] + n.rect[3] / 2) * b[3]);
}
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const step = (what) => console.error(`measure: ${what}`);
const shows = async (re) => (await nodes()).some((n) => n.active && n.visible && re.test(n.path));
// Taps until `expect` shows (a tap that lands during a transition is lost): three tries.
async function tapUntil(re, expect) {
  for (let i = 0; i < 3; i++) {
    await touch(re);
    for (let t = 0; t < 10; t++) {
      if (await shows(expect)) return;
      await pause(200);
    }
  }
  throw new Error('no ' + expect + ' after tapping ' + re);
}
// Longest gap between animation frames while `work` runs.
async function longestFrame(work) {
  await page.evaluate(() => {
    window.__gaps = []; window.__rafOn = true;
    let last = performance.now();
    const tick = (t) => { window.__gaps.push(t - last); last = t; if (window.__rafOn) requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  await work();
  return page.evaluate(() => { window.__rafOn = false; const g = window.__gaps.slice(1).sort((a, b) => b - a); return { max: g[0], p95: g[Math.floor(g.length * 0.05)], n: g.length }; });
}

const t0 = Date.now();
await page.goto(server.url, { waitUntil: 'load' });
await page.waitForFunction(() => window.atelier, { timeout: 60000 });
await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
const titleMs = await page.evaluate(() => performance.now());
const titleBytes = bytes;
step(`title: ${titleBytes} bytes, ${Math.round(titleMs)} ms`);
await pause(2000);
await touch(/StartPanel\/BG\/Start$/);
await touch(/BookPanel\/BG\/Close$/);
await pause(800);
const dressing = await longestFrame(async () => {
  for (const [tab, item] of [['FrontHair', 204], ['BackHair', 303]]) {
    const itemRe = new RegExp(`List_${tab}\\/Viewport\\/Content\\/${item}$`);
    await tapUntil(new RegExp(`Content\\/Tab_${tab}$`), itemRe);
    await touch(itemRe);
    await pause(600);
  }
});
step('dressed');
await touch(/DressPanel\/UI\/MenuPanel\/Save$/);
await touch(/RatePanel\/Google\/Google\/Close$/);
await pause(1500);
step('room');
// The room may still be settling (its first-time windows): the camera is tapped until the
// picture mode opens.
for (let i = 0; i < 4; i++) {
  await touch(/RoomPanel\/UI\/Scroll\/Screen$/);
  await pause(1500);
  if ((await nodes()).some((n) => n.visible && /RoomPanel\/ScreenPanel\/UI\/Screen$/.test(n.path))) break;
}
let picture = { max: NaN, p95: NaN, n: 0 };
if ((await nodes()).some((n) => n.visible && /RoomPanel\/ScreenPanel\/UI\/Screen$/.test(n.path))) {
  picture = await longestFrame(async () => {
    await touch(/RoomPanel\/ScreenPanel\/UI\/Screen$/);
    await pause(2500);
  });
} else {
  const shot = path.join(os.tmpdir(), 'atelier-bench-room.png');
  await page.screenshot({ path: shot });
  step(`the picture mode did not open (the room as it was: ${shot})`);
}
const gameBytes = bytes;
step('picture');
await browser.close();
server.p.kill();
fs.rmSync(profile, { recursive: true, force: true });
const out = {
  title_bytes: titleBytes, title_ms: Math.round(titleMs), first_game_bytes: gameBytes,
  dressing_longest_frame_ms: +dressing.max.toFixed(1), dressing_p95_ms: +dressing.p95.toFixed(1), dressing_frames: dressing.n,
  picture_longest_frame_ms: +picture.max.toFixed(1), picture_p95_ms: +picture.p95.toFixed(1), picture_frames: picture.n,
  wall_ms: Date.now() - t0,
};
console.log(JSON.stringify(out, null, 1));
