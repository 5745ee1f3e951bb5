// The game's page side (put before the generated code, so it sees FS and IDBFS): the saved
// data dir on IndexedDB, focus, fatal errors, the web panel's frames, and window.atelier.
(function () {
  var DATA = '/data';
  var page = {
    dataDir: DATA,
    storageOk: true,
    dirty: false,
    syncing: false,
    synced: 0,      // finished syncs, for tests and figures
    failedSyncs: 0,
    lastingAsked: 0,  // lasting saves made (an fsync under the data dir)
    lastingDone: 0,   // of them, how many a finished sync holds
    holdSince: 0,
    drawn: 0,         // game frames run, for tests
    openingFragment: '',
    shared: [],       // finished link shares: [id, how]
    dead: false,
    frames: {},
    nextFrame: 1,
  };
  Module.atelierPage = page;

  function say(text) {
    var box = document.getElementById('message');
    if (box) { box.textContent = text; box.hidden = false; }
  }

  // Reads the saved data dir before the game starts; without IndexedDB (private windows,
  // a full quota) the dir is left read-only and the game tells the player, as on a
  // desktop whose data dir cannot be written.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(DATA);
    try {
      FS.mount(IDBFS, {}, DATA);
    } catch (e) {
      page.storageOk = false;
    }
    addRunDependency('atelier-data');
    var done = function (err) {
      if (err) {
        page.storageOk = false;
        console.warn('saved data unavailable: ' + err);
      }
      if (!page.storageOk) {
        try { FS.chmod(DATA, 365 /* 0555 */); } catch (e) {}
      }
      removeRunDependency('atelier-data');
    };
    if (!page.storageOk) { done(null); return; }
    try { FS.syncfs(true, done); } catch (e) { done(e); }
  });

  // Everything written under the data dir marks it for the next sync.
  function touched(path) {
    if (typeof path === 'string' && (path === DATA || path.indexOf(DATA + '/') === 0)) page.dirty = true;
  }
  Module.preRun.push(function () {
    var wrap = function (name, pathsOf) {
      var real = FS[name];
      if (typeof real !== 'function') return;
      FS[name] = function () {
        var out = real.apply(FS, arguments);
        pathsOf(arguments).forEach(touched);
        return out;
      };
    };
    var streamPath = function (a) { return [a[0] && a[0].path]; };
    var firstTwo = function (a) { return [a[0], a[1]]; };
    var first = function (a) { return [a[0]]; };
    wrap('write', streamPath);
    wrap('ftruncate', function (a) { var s = FS.getStream(a[0]); return [s && s.path]; });
    wrap('truncate', first);
    wrap('rename', firstTwo);
    wrap('unlink', first);
    wrap('rmdir', first);
    wrap('mkdir', first);
  });

  // A lasting save (the game fsyncs it, as the desktop's saves and the store's lasting
  // commits do) holds the game's frames until IndexedDB has it: the game shows nothing as
  // saved before it is. The sync itself starts at the frame's end, once the save's rename is
  // done (a sync started at the fsync would take the temporary file).
  Module.preRun.push(function () {
    var tables = typeof MEMFS !== 'undefined' && MEMFS.ops_table;
    if (!tables) { console.warn('saves are not held for the browser storage (no MEMFS tables)'); return; }
    [tables.file.stream, tables.dir.stream].forEach(function (ops) {
      var real = ops.fsync;
      ops.fsync = function (stream) {
        if (stream && typeof stream.path === 'string' && stream.path.indexOf(DATA + '/') === 0) {
          page.dirty = true;
          if (page.lastingDone === page.lastingAsked) page.holdSince = Date.now();
          page.lastingAsked++;
        }
        return real ? real.apply(this, arguments) : 0;
      };
    });
  });
  // A storage that never answers must not freeze the game: after this long it goes on (logged).
  var HOLD_LIMIT_MS = 5000;
  page.holding = function () {
    if (!page.storageOk || page.dead || page.lastingDone >= page.lastingAsked) return false;
    if (Date.now() - page.holdSince < HOLD_LIMIT_MS) return true;
    console.warn('the browser storage did not confirm a save in time; the game goes on');
    page.lastingDone = page.lastingAsked;
    return false;
  };

  // `now`: the page is going away (hidden, hidden for good): what is waiting goes at once,
  // beside a sync still running rather than after it, which might never come.
  var inFlight = 0;
  page.sync = function (now) {
    if (!page.storageOk || !page.dirty || (inFlight > 0 && !now)) return;
    inFlight++;
    page.syncing = true;
    page.dirty = false;
    var covers = page.lastingAsked;
    FS.syncfs(false, function (err) {
      page.syncing = --inFlight > 0;
      if (err) {
        page.failedSyncs++;
        page.dirty = true;
        console.warn('saving to the browser storage failed: ' + err);
      } else {
        page.synced++;
        page.lastingDone = Math.max(page.lastingDone, covers);
      }
      if (page.dirty && !page.syncing) setTimeout(page.sync, err ? 500 : 0);
    });
  };
  page.afterFrame = function () { page.drawn++; page.sync(); };

  // Links into the game: "#doll=CODE" brings a friend's doll. The fragment stays in the
  // browser (it is never part of a request); it is read once and then taken off the address.
  var MAX_FRAGMENT = 1024;
  function readFragment() {
    var h = location.hash || '';
    if (h.length > MAX_FRAGMENT) { console.warn('the address\'s fragment is too long; ignored'); return; }
    if (h.length > 1) page.openingFragment = h;
  }
  readFragment();
  window.addEventListener('hashchange', readFragment);
  page.address = function () { return location.origin + location.pathname + location.search; };
  page.takeFragment = function () {
    var f = page.openingFragment;
    page.openingFragment = '';
    if (f && location.hash) history.replaceState(history.state, '', page.address());
    return f;
  };
  // Web Share where the browser has it (phones), else the clipboard. how: 0 shared,
  // 1 copied, 2 cancelled, 3 neither worked.
  page.shareLink = function (id, url, title) {
    var done = function (how) { page.shared.push([id, how]); };
    var copy = function () {
      if (!navigator.clipboard || !navigator.clipboard.writeText) { done(3); return; }
      navigator.clipboard.writeText(url).then(function () { done(1); }, function (e) {
        console.warn('copying the link failed: ' + e);
        done(3);
      });
    };
    if (typeof navigator.share === 'function') {
      navigator.share({ title: title, text: title, url: url }).then(function () { done(0); }, function (e) {
        if (e && e.name === 'AbortError') done(2);
        else copy();
      });
      return;
    }
    copy();
  };

  page.start = function () {
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then(function (granted) {
        console.log('persistent storage ' + (granted ? 'granted' : 'not granted'));
      }, function () {});
    }
    var focus = function (on) {
      if (page.dead || !Module._atelier_set_focus) return;
      Module._atelier_set_focus(on ? 1 : 0);
      if (!on) page.sync(true);
    };
    document.addEventListener('visibilitychange', function () { focus(document.visibilityState === 'visible'); });
    window.addEventListener('pagehide', function () { focus(false); });
    window.addEventListener('blur', function () { focus(false); });
    window.addEventListener('focus', function () { focus(true); });
    // Browsers start sound only after a touch or a key.
    var unlock = function () {
      var sdl = Module.SDL2;
      if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
    };
    ['pointerdown', 'touchend', 'keydown'].forEach(function (t) { window.addEventListener(t, unlock, true); });
  };

  page.ready = function () {
    window.atelier = {
      dump: function () { return Module.UTF8ToString(Module._atelier_dump()); },
      run: function (text) {
        return new Promise(function (resolve) {
          setTimeout(function () {
            var out = Module.ccall('atelier_run', 'string', ['string'], [String(text)]);
            resolve(JSON.parse(out));
          }, 0);
        });
      },
      page: page,
    };
    document.body.classList.add('running');
    if (window.atelierStarted) window.atelierStarted();
  };

  page.fatal = function (text) {
    if (page.dead) return;
    page.dead = true;
    try { Module.pauseMainLoop && Module.pauseMainLoop(); } catch (e) {}
    // What the game wrote before it stopped still goes to storage.
    page.sync(true);
    say(text);
  };
  Module.onAbort = function () {
    page.fatal('The game stopped because of an error. Your saved work is kept; reload the page to go on.');
  };
  window.addEventListener('error', function () {
    page.fatal('The game stopped because of an error. Your saved work is kept; reload the page to go on.');
  });

  // The web panel's page, in a frame laid over the canvas. Frames come in canvas pixels.
  function placeFrame(f) {
    var canvas = Module.canvas;
    if (!f.rect || !canvas) return;
    var box = canvas.getBoundingClientRect();
    var sx = box.width / canvas.width, sy = box.height / canvas.height;
    var s = f.el.style;
    s.left = (box.left + window.scrollX + f.rect[0] * sx) + 'px';
    s.top = (box.top + window.scrollY + f.rect[1] * sy) + 'px';
    s.width = (f.rect[2] * sx) + 'px';
    s.height = (f.rect[3] * sy) + 'px';
  }
  window.addEventListener('resize', function () {
    if (!page.dead && Module._atelier_resize) Module._atelier_resize(Math.round(window.innerWidth), Math.round(window.innerHeight));
    for (var id in page.frames) placeFrame(page.frames[id]);
  });
  page.frameNew = function () {
    var el = document.createElement('iframe');
    el.className = 'panel-frame';
    el.setAttribute('sandbox', 'allow-scripts allow-same-origin allow-popups allow-forms');
    el.style.opacity = '0';
    el.style.visibility = 'hidden';
    document.body.appendChild(el);
    var id = page.nextFrame++;
    var f = { el: el, loading: false, url: '' };
    el.addEventListener('load', function () { f.loading = false; });
    page.frames[id] = f;
    return id;
  };
  page.frameLoad = function (id, url) {
    var f = page.frames[id];
    if (!f) return;
    f.url = url;
    f.loading = true;
    f.el.src = url;
  };
  page.frameShow = function (id, shown, fade) {
    var f = page.frames[id];
    if (!f) return;
    f.el.style.transition = 'opacity ' + Math.max(0, fade) + 's';
    f.el.style.visibility = shown ? 'visible' : 'hidden';
    f.el.style.opacity = shown ? '1' : '0';
  };
  page.framePlace = function (id, x, y, w, h) {
    var f = page.frames[id];
    if (!f) return;
    f.rect = [x, y, w, h];
    placeFrame(f);
  };
  page.frameLoading = function (id) { var f = page.frames[id]; return !!(f && f.loading); };
  page.frameClose = function (id) {
    var f = page.frames[id];
    if (!f) return;
    f.el.remove();
    delete page.frames[id];
  };
})();
