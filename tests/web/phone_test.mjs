// The browser build on a phone-sized headless Chromium, played by touch: start, close the book
// window, dress, share the doll's link (clipboard, then a share sheet), save -> the room shows
// the doll; reload -> the doll, the room and the unlocks are still there; a second tab is
// refused; the shared link opens the game offering the doll, which is added and saved, the
// page closed the moment the room shows it, and it is there when the game is opened again;
// the server never saw the link's fragment; the console stays free of errors.
// node phone_test.mjs --site DIR --out DIR [--chromium PATH]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const args = Object.fromEntries(process.argv.slice(2).reduce((acc, a, i, all) => {
  if (a.startsWith('--')) acc.push([a.slice(2), all[i + 1]]);
  return acc;
}, []));
// puppeteer-core lives in the build folder (installed there by scripts/web.sh), not globally.
const require = createRequire(path.join(path.resolve(args.modules || process.cwd()), 'x.js'));
const puppeteer = require('puppeteer-core');
const out = path.resolve(args.out);
fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });
const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');

function findChromium() {
  if (args.chromium) return args.chromium;
  if (process.env.ATELIER_CHROMIUM) return process.env.ATELIER_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':'))
    for (const name of ['chromium', 'chromium-browser'])
      if (fs.existsSync(path.join(dir, name))) return path.join(dir, name);
  throw new Error('no chromium on PATH (scripts/setup.sh installs it; ATELIER_CHROMIUM names another)');
}

// The site on a local port of its own.
const requestLog = path.join(out, 'requests.log');
function serve(site) {
  return new Promise((resolve, reject) => {
    const p = spawn('python3', [path.join(repo, 'scripts/web_serve.py'), '--dir', site, '--port', '0', '--log', requestLog],
      { env: { ...process.env, ATELIER_SERVE_QUIET: '1' }, stdio: ['ignore', 'pipe', 'inherit'] });
    p.stdout.on('data', (d) => {
      const m = /http:\/\/[\d.]+:(\d+)\//.exec(String(d));
      if (m) resolve({ proc: p, url: `http://127.0.0.1:${m[1]}/` });
    });
    p.on('exit', (code) => reject(new Error('server exited ' + code)));
  });
}

const failures = [];
let passed = 0;
function check(ok, what) {
  if (ok) { passed++; console.log('ok   ' + what); } else { failures.push(what); console.log('FAIL ' + what); }
}

const PHONE = { viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120 Mobile Safari/537.36' };
const consoleErrors = [];

// A phone's slow storage, when a test sets window.slowStorageMs: IndexedDB's listing of what
// it holds (the first step of every sync) answers that much later.
function slowStorage() {
  const real = IDBIndex.prototype.openKeyCursor;
  IDBIndex.prototype.openKeyCursor = function (...args) {
    const ms = window.slowStorageMs;
    if (!ms) return real.apply(this, args);
    const store = this.objectStore.name, index = this.name, db = this.objectStore.transaction.db;
    const late = {};
    setTimeout(() => {
      const req = real.apply(db.transaction([store], 'readonly').objectStore(store).index(index), args);
      req.onsuccess = (e) => late.onsuccess && late.onsuccess(e);
      req.onerror = (e) => late.onerror && late.onerror(e);
    }, ms);
    return late;
  };
}

async function openTab(browser, url, name) {
  const page = await browser.newPage();
  await page.emulate(PHONE);
  await page.evaluateOnNewDocument(slowStorage);
  page.on('console', (m) => {
    const line = `[${name}] ${m.type()}: ${m.text()}`;
    fs.appendFileSync(path.join(out, 'console.log'), line + '\n');
    if (m.type() === 'error') consoleErrors.push(line);
  });
  page.on('pageerror', (e) => consoleErrors.push(`[${name}] page error: ${e.message}`));
  // The machine's network is closed: the configuration server is this test's, the rest is local.
  await page.setRequestInterception(true);
  page.on('request', (req) => {
    const u = new URL(req.url());
    if (req.method() === 'OPTIONS')
      return req.respond({ status: 204, headers: { 'Access-Control-Allow-Origin': '*', 'Access-Control-Allow-Headers': '*' }, body: '' });
    if (u.hostname === '127.0.0.1') return req.continue();
    if (u.hostname.startsWith('config.'))
      return req.respond({ status: 200, contentType: 'application/json', headers: { 'Access-Control-Allow-Origin': '*' },
        body: '{"code":200,"data":[]}' });
    return req.respond({ status: 204, headers: { 'Access-Control-Allow-Origin': '*' }, body: '' });
  });
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

// The game started in the tab; a page that says why it did not is reported with its words.
async function started(page) {
  try {
    await page.waitForFunction(() => window.atelier || !document.getElementById('message').hidden, { timeout: 60000 });
  } catch (e) {
    await shot(page, 'not_started');
    throw new Error('the game did not start: ' + e.message);
  }
  const refused = await page.evaluate(() => !window.atelier && document.getElementById('message').textContent);
  if (refused) {
    await shot(page, 'refused');
    throw new Error('the game did not start: ' + refused);
  }
}
async function nodes(page) {
  return JSON.parse(await page.evaluate(() => window.atelier.dump()));
}
async function waitNode(page, re, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const n = (await nodes(page)).find((n) => n.active && n.visible && re.test(n.path));
    if (n) return n;
    if (Date.now() > end) throw new Error('no visible node ' + re);
    await new Promise((r) => setTimeout(r, 200));
  }
}
// A real touch at the node's place: its rect is in canvas pixels, the canvas's CSS box maps it.
async function touch(page, re) {
  const n = await waitNode(page, re);
  const box = await page.evaluate(() => {
    const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
    return { x: r.left, y: r.top, sx: r.width / c.width, sy: r.height / c.height };
  });
  const [x, y, w, h] = n.rect;
  await page.touchscreen.tap(box.x + (x + w / 2) * box.sx, box.y + (y + h / 2) * box.sy);
  return n;
}
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
let shotNo = 0;
async function shot(page, name) {
  shotNo++;
  await page.screenshot({ path: path.join(out, `${String(shotNo).padStart(2, '0')}_${name}.png`) });
}
// Everything the game wrote is on IndexedDB.
async function settled(page) {
  await page.waitForFunction(() => { const p = window.atelier.page; return !p.dirty && !p.syncing; }, { timeout: 15000 });
}

const P = {
  start: /^CanvasRoot\/Canvas\/StartPanel\/BG\/Start$/,
  bookClose: /^CanvasRoot\/CanvasWindows\/BookPanel\/BG\/Close$/,
  tabHair: /DressPanel\/UI\/Scroll\/Horizontal\/Viewport\/mask\/Content\/Tab_FrontHair$/,
  hair204: /DressPanel\/UI\/Scroll\/Vertical\/List_FrontHair\/Viewport\/Content\/204$/,
  save: /DressPanel\/UI\/MenuPanel\/Save$/,
  share: /DressPanel\/UI\/MenuPanel\/Share$/,
  toast: /^CanvasRoot\/CanvasTips\/Toast\/Text$/,
  offerAdd: /^CanvasRoot\/CanvasWindows\/DollCodePanel\/Window\/Add$/,
  offerField: /^CanvasRoot\/CanvasWindows\/DollCodePanel\/Window\/InputField$/,
  offerMessage: /^CanvasRoot\/CanvasWindows\/DollCodePanel\/Window\/Message$/,
  anyDoll: /RoomBodyVerticalItem\/Viewport\/Content\/RoomGridBodyItem(\[\d+\])?\/Player\/RoomGridRole$/,
  rateClose: /RatePanel\/Google\/Google\/Close$/,
  roomDoll: /RoomPanel\/UI\/Scroll\/Vertical\/RoomBodyVerticalItem\/Viewport\/Content\/RoomGridBodyItem\/Player\/RoomGridRole$/,
  roomRole: /RoomGridBodyItem\/Player\/RoomGridRole\/RoomRoleItem\[1\]$/,
  // What a later launch may lay over the title.
  popups: [/^CanvasRoot\/CanvasWindows\/MatrixPanel\/Window\/Close$/, /^CanvasRoot\/Canvas\/StartPanel\/contactPanel\/closeBtn$/],
};
async function visible(page, re) {
  return (await nodes(page)).some((n) => n.active && n.visible && re.test(n.path));
}
async function waitFor(what, test, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await pause(100);
  }
}
// From the title into the room: a later launch lays windows over the title (the games
// window, the follow-us panel) and may bring one back; they are closed until Start opens
// the room, where a later game begins.
async function titleToRoom(page, name) {
  await waitNode(page, P.start);
  let inRoom = false;
  for (let round = 0; round < 6 && !inRoom; round++) {
    const open = [];
    for (const popup of P.popups) if (await visible(page, popup)) open.push(popup);
    if (open.length) {
      await touch(page, open[0]);
      await pause(800);
      continue;
    }
    await shot(page, name + '_title');
    await touch(page, P.start);
    await pause(2500);
    inRoom = await visible(page, P.anyDoll);
  }
  await waitNode(page, P.anyDoll);
}
const clipboardText = (page) => page.evaluate(() => navigator.clipboard.readText().catch(() => ''));
const linkPattern = (site) => new RegExp('^' + site.replace(/[.*+?^${}()|[\]\\]/g, '\\$&') + '#doll=[A-Za-z0-9_-]{8,200}$');

const site = path.resolve(args.site);
const server = await serve(site);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'atelier-chromium-'));
const flags = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--no-first-run', '--mute-audio'];
if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: findChromium(), userDataDir: profile, args: flags,
  protocolTimeout: 120000 });
await browser.defaultBrowserContext().overridePermissions(new URL(server.url).origin,
  ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
let exitCode = 1;
let link = '';
try {
  let page = await openTab(browser, server.url, 'first');
  await started(page);
  await waitNode(page, P.start);
  await pause(2000);  // the title's opening
  await shot(page, 'title');
  await touch(page, P.start);
  await pause(1500);
  await shot(page, 'started');
  await touch(page, P.bookClose);
  await pause(700);
  await shot(page, 'dress');
  await touch(page, P.tabHair);
  await pause(600);
  await touch(page, P.hair204);
  await pause(600);
  await shot(page, 'hair');

  // Share hands the doll over as a link to this page: a share sheet where the browser has
  // one (phones), else the clipboard, which the toast tells.
  const shareCases = [
    { name: 'clipboard', sheet: false },
    { name: 'share sheet', sheet: true },
  ];
  for (const c of shareCases) {
    await page.evaluate((sheet) => {
      window.sharedWith = [];
      if (sheet) navigator.share = (data) => { window.sharedWith.push(data); return Promise.resolve(); };
      else delete navigator.share;
      return navigator.clipboard.writeText('');
    }, c.sheet);
    await touch(page, P.share);
    if (!c.sheet) {
      link = await waitFor('the copied link', async () => { const t = await clipboardText(page); return /#doll=/.test(t) && t; });
      const toast = await waitNode(page, P.toast, 3000).catch(() => null);
      await shot(page, 'shared_by_clipboard');
      check(linkPattern(server.url).test(link), `${c.name}: the link is this page's address with the doll (${link})`);
      check(toast && /link copied/i.test(toast.text || ''), `${c.name}: a toast says the link was copied`);
    } else {
      const sent = await waitFor('the share sheet', () => page.evaluate(() => window.sharedWith[0]));
      await pause(500);
      check(sent.url === link, `${c.name}: the sheet gets the same link`);
      check((await clipboardText(page)) === '', `${c.name}: the clipboard is left alone`);
    }
  }
  await page.evaluate(() => { delete navigator.share; });
  await pause(1500);  // the toast goes

  await touch(page, P.save);
  await touch(page, P.rateClose);
  await pause(1000);
  await shot(page, 'room');
  const before = await nodes(page);
  fs.writeFileSync(path.join(out, 'room.json'), JSON.stringify(before.filter((n) => n.visible).map((n) => n.path), null, 1));
  check(before.some((n) => n.visible && P.roomDoll.test(n.path)), 'the room lists the saved doll');
  check(before.some((n) => n.visible && P.roomRole.test(n.path)), 'the room shows the doll\'s card');
  await settled(page);
  const savedFiles = await page.evaluate(() => window.atelier.page.synced);
  check(savedFiles > 0, 'the saves went to IndexedDB');

  // A second tab of the same profile is refused and starts no game.
  const second = await openTab(browser, server.url, 'second');
  await second.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 15000 });
  const refusal = await second.evaluate(() => ({ text: document.getElementById('message').textContent, game: !!window.atelier }));
  await shot(second, 'second_tab');
  check(/another tab/.test(refusal.text) && !refusal.game, 'a second tab is refused');
  // The game went to the background (as an app does when its phone shows another): the
  // room is kept, and on the browser's storage before the page goes.
  const hidden = await page.evaluate(() => document.visibilityState);
  fs.appendFileSync(path.join(out, 'console.log'), `first tab while the second is shown: ${hidden}\n`);
  await settled(page);
  await second.close();
  await page.bringToFront();

  await page.reload({ waitUntil: 'load' });
  await started(page);
  await waitNode(page, P.start);
  await shot(page, 'reloaded_title');
  await titleToRoom(page, 'reloaded');
  await pause(1000);
  await shot(page, 'reloaded_room');
  const after = await nodes(page);
  check(after.some((n) => n.visible && P.roomDoll.test(n.path)), 'after a reload the room still lists the doll');
  const placed = (list) => list.filter((n) => n.visible && P.roomRole.test(n.path)).length;
  check(placed(after) > 0 && placed(after) === placed(before), 'after a reload the room still shows the doll\'s card');
  check(!(await visible(page, P.rateClose)), 'after a reload the rating question is not asked again');
  check(!(await visible(page, P.offerAdd)), 'an address without a doll offers none');

  // The friend's side: the link opens the game, which offers the doll after the title.
  await page.close();
  page = await openTab(browser, link, 'link');
  await started(page);
  await titleToRoom(page, 'link');
  const field = await waitNode(page, P.offerField);
  await pause(600);
  await shot(page, 'link_offer');
  const message = (await nodes(page)).find((n) => P.offerMessage.test(n.path));
  check(field.text === link.split('#doll=')[1], 'the link\'s doll is offered in the code window');
  check(message && /friend sent you this doll/i.test(message.text || ''), 'the window says where the doll came from');
  check((await page.evaluate(() => location.hash)) === '', 'the address no longer carries the doll (a reload offers it no more)');
  await touch(page, P.offerAdd);
  await waitNode(page, P.save);
  await pause(1500);
  if (await visible(page, P.bookClose)) { await touch(page, P.bookClose); await pause(700); }
  await shot(page, 'link_dress');
  // Saved on a slow storage, and the page closed the moment a frame shows the room with the doll.
  await page.evaluate(() => { window.slowStorageMs = 1500; });
  await touch(page, P.save);
  await page.waitForFunction((src) => JSON.parse(window.atelier.dump()).filter((n) => n.visible && new RegExp(src).test(n.path)).length === 2,
    { polling: 'raf', timeout: 15000 }, P.anyDoll.source);
  const drawn = await page.evaluate(() => window.atelier.page.drawn);
  await page.waitForFunction((n) => window.atelier.page.drawn > n, { polling: 'raf', timeout: 15000 }, drawn);
  await page.close();
  page = await openTab(browser, server.url, 'reopened');
  await started(page);
  await titleToRoom(page, 'reopened');
  await pause(1000);
  await shot(page, 'reopened_room');
  const dolls = (await nodes(page)).filter((n) => n.visible && P.anyDoll.test(n.path)).length;
  check(dolls === 2, `the doll saved just before the page was closed is in the room (${dolls} dolls)`);
  exitCode = 0;
} catch (e) {
  failures.push('run: ' + e.message);
  console.log('FAIL ' + e.stack);
} finally {
  await browser.close();
  server.proc.kill();
  fs.rmSync(profile, { recursive: true, force: true });
}
// Fragments stay in the browser: the server's own log never saw the doll.
const requests = fs.existsSync(requestLog) ? fs.readFileSync(requestLog, 'utf8').split('\n').filter(Boolean) : [];
const code = link.split('#doll=')[1] || '(no link)';
check(requests.some((r) => r.startsWith('GET /atelier.wasm')), 'the server logged the game\'s requests');
check(link && !requests.some((r) => r.includes('doll=') || r.includes(code)), 'no request to the server carried the doll');
check(consoleErrors.length === 0, 'no console error' + (consoleErrors.length ? ': ' + consoleErrors.join(' | ') : ''));
console.log(`${passed} passed, ${failures.length} failed`);
process.exit(failures.length ? 1 : exitCode);
