#!/usr/bin/env node
// The web build in a real browser: Debian's chromium, headless, driven by puppeteer-core, at a
// phone's size (412 x 915 page pixels, touch, 2.6 device pixels a page pixel). It serves the
// page on a free loopback port and checks, by touch only:
//   - the page loads without an error on the console;
//   - the world map shows (the screen is not blank);
//   - a tap on level 1's marker and on the start button opens the battle;
//   - taps select a unit and move it (the state dump the page answers with says where it is);
//   - two fingers zoom and one finger drags the view; the canvas follows the phone turned;
//   - a reload keeps the progression (the save folder lives in IndexedDB);
//   - with --relay and --sim: level 1 online through the relay (started here on a free port)
//     against the simulator's computer client, whose turn reaches the page over its WebSocket.
// Usage: node tests/web/browser-test.js SITE_DIR [--shots DIR] [--figures FILE]
//                                                [--relay RELAY_BIN --sim SIM_BIN]
// Exit status 0 when every check passes; each failed check prints one line.
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const args = process.argv.slice(2);
const site = args[0];
const option = (name) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : null; };
const shots = option('--shots');
const figuresFile = option('--figures');
const relayBin = option('--relay');
const simBin = option('--sim');
const chromium = process.env.GRIDWAR_CHROMIUM || '/usr/bin/chromium';
const root = path.resolve(__dirname, '..', '..');
const phone = {width: 412, height: 915, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true, isLandscape: false};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures++;
  return ok;
}

// Serves the page on a free port; resolves with the server and the page's address.
function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'scripts', 'web-serve.py'), site, '--port', '0'],
                         {stdio: ['ignore', 'pipe', 'inherit']});
    server.on('error', reject);
    server.stdout.once('data', (d) => resolve({server, url: d.toString().trim().split('\n')[0]}));
    setTimeout(() => reject(new Error('the server did not start')), 10000);
  });
}

// Waits until fn (run in the page) gives a true value; that value, or null after ms.
async function waitFor(page, fn, arg, ms = 30000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const v = await page.evaluate(fn, arg).catch(() => null);
    if (v) return v;
    await sleep(100);
  }
  return null;
}

const ask = (page, q) => page.evaluate((q) => window.Module && Module.query ? Module.query(q) : null, q);

// A tap at a point the game gave (drawing-buffer pixels), in page pixels.
async function tapAt(page, p) {
  const css = await page.evaluate(() => { const c = document.getElementById('canvas'); return [c.clientWidth, c.clientHeight]; });
  await page.touchscreen.tap(p.x * css[0] / p.width, p.y * css[1] / p.height);
}

async function tapButton(page, name) {
  const b = await ask(page, 'button ' + name);
  if (!b || b.error || !b.active) return false;
  await tapAt(page, b);
  return true;
}

async function settled(page, scene) {
  return waitFor(page, (scene) => {
    if (!window.Module || !Module.query) return false;
    const s = Module.query('scene');
    return s.scene === scene && !s.fading ? s : false;
  }, scene);
}

// The relay on a free loopback port; resolves with the process and its address.
function startRelay() {
  return new Promise((resolve, reject) => {
    const relay = spawn(relayBin, ['--bind', '127.0.0.1', '--port', '0'], {stdio: ['ignore', 'pipe', 'pipe']});
    relay.on('error', reject);
    let out = '';
    relay.stdout.on('data', (d) => {
      out += d.toString();
      const m = out.match(/listening on (\d+)/);
      if (m) resolve({relay, server: 'ws://127.0.0.1:' + m[1]});
    });
    setTimeout(() => reject(new Error('the relay did not start')), 10000);
  });
}

// Level 1 online in a page of its own (its own storage) against the computer client.
async function playOnline(browser, url) {
  const {relay, server} = await startRelay();
  const cpu = spawn(simBin, ['online', '--server', server, '--level', '1', '--seed', '1', '--max-rounds', '3',
                             '--device-id', 'cpu'], {stdio: 'ignore'});
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', (e) => errors.push(e.message));
    await page.emulate({viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile'});
    await page.evaluateOnNewDocument((server) => {
      window.gridwarArguments = ['--online', '--server', server, '--level', '1', '--device-id', 'browser'];
    }, server);
    await page.goto(url, {waitUntil: 'load'});
    check(await settled(page, 'battle'), 'online: level 1 opens');
    const paired = await waitFor(page, () => {
      const s = Module.query('scene');
      return s.scene === 'battle' && s.popup !== 'Popups/PanelNetWait';
    }, null, 20000);
    check(paired, 'online: the relay pairs the page with the computer client');
    for (let i = 0; i < 40; i++) {
      await sleep(300);
      if (!(await tapButton(page, '_btnNext'))) {
        await sleep(600);
        if (!(await ask(page, 'button _btnNext')).active) break;
      }
    }
    // The computer client plays Friendly's first turn; it arrives and the page's side moves next.
    const turn = await waitFor(page, () => {
      const d = JSON.parse(Module.ccall('gridwar_query', 'string', ['string'], ['dump']));
      return d.turn === 1 && d.round >= 2 ? {turn: d.turn, round: d.round} : false;
    }, null, 40000);
    check(turn, "online: the computer client's turn comes over the page's WebSocket" + (turn ? ' (' + JSON.stringify(turn) + ')' : ''));
    if (shots) await page.screenshot({path: path.join(shots, 'web-online.png')});
    check(errors.length === 0, 'online: no errors on the console' + (errors.length ? ': ' + errors.slice(0, 5).join(' | ') : ''));
  } finally {
    await context.close();
    cpu.kill();
    relay.kill();
  }
}

const dump = async (page) => JSON.parse(await page.evaluate(() => Module.ccall('gridwar_query', 'string', ['string'], ['dump'])));

async function main() {
  const {server, url} = await serve();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gridwar-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--enable-precise-memory-info',
           '--no-first-run', '--no-default-browser-check', '--disable-background-networking'],
  });
  const figures = {};
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('requestfailed', (r) => errors.push('request failed: ' + r.url()));
    const sounds = [];
    page.on('response', (r) => { if (r.url().includes('/sound/') && r.ok()) sounds.push(r.url()); });
    await page.emulate({viewport: phone,
                        userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36'});

    // The page and the world map.
    await page.goto(url, {waitUntil: 'load'});
    const first = await waitFor(page, () => window.Module && Module.query && Module.query('frames').shown > 0 && performance.now());
    check(first !== null, 'the page draws its first frame');
    figures.firstFrameMs = Math.round(first);
    check(await settled(page, 'world'), 'the world map opens');
    await sleep(1500);
    const picture = await ask(page, 'picture');
    check(picture && picture.colours >= 16 && picture.lit > 0.5, 'the world map shows (' + JSON.stringify(picture) + ')');
    if (shots) await page.screenshot({path: path.join(shots, 'web-world.png')});
    const fresh = (await dump(page)).progress;
    const silent = await page.evaluate(() => Module.gwAudio && Module.gwAudio.ctx === null);

    // One finger dragged across the world map moves the view.
    const view0 = (await ask(page, 'scene')).camera;
    await page.touchscreen.touchStart(206, 600);
    for (let step = 1; step <= 16; step++) {
      await page.touchscreen.touchMove(206 - step * 3, 600 - step * 12);
      await sleep(20);
    }
    await page.touchscreen.touchEnd();
    await sleep(500);
    const view1 = (await ask(page, 'scene')).camera;
    check(view0 && view1 && JSON.stringify(view0.position) !== JSON.stringify(view1.position),
          'a drag moves the world map (' + JSON.stringify({before: view0 && view0.position, after: view1 && view1.position}) + ')');

    // Level 1 from its marker and the start panel; the first touch has let the page make sound.
    const marker = await ask(page, 'marker 1');
    check(marker && !marker.error, 'level 1 has a marker on the screen');
    await tapAt(page, marker);
    const sounding = await waitFor(page, () => Module.gwAudio.ctx && Module.gwAudio.ctx.state === 'running', null, 5000);
    check(silent && sounding, 'the sound starts with the first touch, not before');
    const panel = await waitFor(page, () => Module.query('button _startBtn').active, null, 5000);
    check(panel, 'a tap on the marker opens the start panel');
    await tapButton(page, '_startBtn');
    check(await settled(page, 'battle'), 'the start button opens the battle');

    // Through the briefing: its lines go on by taps.
    for (let i = 0; i < 60; i++) {
      await sleep(300);
      if (!(await tapButton(page, '_btnNext'))) {
        await sleep(600);
        if (!(await ask(page, 'button _btnNext')).active) break;
      }
    }
    await sleep(1000);
    if (shots) await page.screenshot({path: path.join(shots, 'web-battle.png')});

    // A unit selected and moved, by taps on its tile and on a free tile beside it.
    const before = await dump(page);
    const units = before.actors.filter((a) => a.owner === 'Friendly' && a.kind === 'WarActor');
    const taken = new Set(before.actors.map((a) => a.tile.join(',')));
    let moved = null;
    for (const unit of units.slice(0, 4)) {
      for (const [dx, dy] of [[0, 1], [1, 0], [-1, 0], [0, -1], [1, 1], [-1, -1]]) {
        const to = [unit.tile[0] + dx, unit.tile[1] + dy];
        if (taken.has(to.join(','))) continue;
        await tapAt(page, await ask(page, 'tile ' + unit.tile.join(' ')));
        await sleep(500);
        await tapAt(page, await ask(page, 'tile ' + to.join(' ')));
        const menu = await waitFor(page, () => Module.query('button _waitBtn').active, null, 4000);
        if (!menu) { await tapButton(page, '_cancelBtn'); await sleep(300); continue; }
        if (shots) await page.screenshot({path: path.join(shots, 'web-battle-move.png')});
        await tapButton(page, '_waitBtn');
        await sleep(800);
        const after = (await dump(page)).actors.find((a) => a.uuid === unit.uuid);
        if (after && after.tile.join(',') === to.join(',')) { moved = {uuid: unit.uuid, from: unit.tile, to}; break; }
      }
      if (moved) break;
    }
    check(moved, 'taps select a unit and move it' + (moved ? ' (' + JSON.stringify(moved) + ')' : ''));
    check(sounds.length > 0, 'the effects and the music are fetched as they play (' + sounds.length + ' files)');

    // Two fingers drawn together zoom the battle out (it opens zoomed in as far as it goes).
    const camera0 = (await ask(page, 'scene')).camera;
    const cdp = await page.createCDPSession();
    const fingers = (d) => [{x: 206 - d, y: 600, id: 1}, {x: 206 + d, y: 600, id: 2}];
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: fingers(150)});
    for (let d = 145; d >= 40; d -= 5) {
      await cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: fingers(d)});
      await sleep(20);
    }
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    await sleep(500);
    const camera1 = (await ask(page, 'scene')).camera;
    check(camera0 && camera1 && JSON.stringify(camera0) !== JSON.stringify(camera1),
          'a pinch zooms the battle (' + JSON.stringify({before: camera0, after: camera1}) + ')');

    // The phone turned: the canvas and the battle follow.
    await page.setViewport({...phone, width: phone.height, height: phone.width, isLandscape: true});
    const turned = await waitFor(page, () => { const f = Module.query('frames'); return f.width > f.height && f; }, null, 5000);
    check(turned, 'the canvas follows the phone turned sideways' + (turned ? ' (' + turned.width + 'x' + turned.height + ')' : ''));
    await sleep(800);
    if (shots) await page.screenshot({path: path.join(shots, 'web-battle-landscape.png')});
    await page.setViewport(phone);
    await waitFor(page, () => { const f = Module.query('frames'); return f.width < f.height; }, null, 5000);

    // Frame times while the battle shows, and memory.
    await sleep(2000);
    const frames = await ask(page, 'frames');
    const rafMs = await page.evaluate(() => new Promise((resolve) => {
      const t = []; let last = performance.now();
      const step = (now) => { t.push(now - last); last = now; if (t.length < 120) requestAnimationFrame(step); else resolve(t); };
      requestAnimationFrame(step);
    }));
    const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
    const p95 = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length * 0.95)]; };
    figures.frameWorkMs = {median: median(frames.workMs), p95: p95(frames.workMs)};
    figures.frameIntervalMs = {median: median(rafMs), p95: p95(rafMs)};
    figures.drawingBuffer = [frames.width, frames.height];
    const metrics = await page.metrics();
    figures.jsHeapMB = +(metrics.JSHeapUsedSize / 1048576).toFixed(1);
    figures.wasmMemoryMB = await page.evaluate(() => +(Module.HEAPU8.length / 1048576).toFixed(1));

    // The progression after a reload: the stamina spent on the level, the device's id.
    const kept = (await dump(page)).progress;
    check(kept.tiLiNum < fresh.tiLiNum, 'starting the level spent stamina (' + fresh.tiLiNum + ' -> ' + kept.tiLiNum + ')');
    await sleep(1000);  // the last copy into IndexedDB
    await page.reload({waitUntil: 'load'});
    check(await waitFor(page, () => window.Module && Module.query && Module.query('frames').shown > 5), 'the page runs again after a reload');
    await sleep(1000);
    const back = (await dump(page)).progress;
    const saved = await page.evaluate(() => FS.readdir('/save'));
    check(saved.includes('battle.json'), 'the battle log is kept over the reload (' + saved.join(' ') + ')');
    check(back.deviceUuid === kept.deviceUuid && back.tiLiNum >= kept.tiLiNum && back.tiLiNum < fresh.tiLiNum,
          'a reload keeps the progression (' + JSON.stringify({before: kept.tiLiNum, after: back.tiLiNum}) + ')');
    check(errors.length === 0, 'no errors on the console' + (errors.length ? ': ' + errors.slice(0, 5).join(' | ') : ''));
    if (relayBin && simBin) await playOnline(browser, url);
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  for (const f of ['gridwar.wasm', 'gridwar.data', 'gridwar.js'])
    figures[f + 'Bytes'] = fs.statSync(path.join(site, f)).size;
  console.log('figures ' + JSON.stringify(figures));
  if (figuresFile) fs.writeFileSync(figuresFile, JSON.stringify(figures, null, 2) + '\n');
  return failures === 0 ? 0 : 1;
}

main().then((status) => process.exit(status), (e) => { console.log('FAIL ' + e.message); process.exit(1); });
