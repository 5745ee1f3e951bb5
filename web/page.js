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

  page.sync = function () {
    if (!page.storageOk || page.syncing || !page.dirty) return;
    page.syncing = true;
    page.dirty = false;
    FS.syncfs(false, function (err) {
      page.syncing = false;
      if (err) {
        page.failedSyncs++;
        page.dirty = true;
        console.warn('saving to the browser storage failed: ' + err);
      } else {
        page.synced++;
      }
      if (page.dirty) setTimeout(page.sync, 0);
    });
  };
  page.afterFrame = function () { page.sync(); };

  page.start = function () {
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then(function (granted) {
        console.log('persistent storage ' + (granted ? 'granted' : 'not granted'));
      }, function () {});
    }
    var focus = function (on) {
      if (page.dead || !Module._atelier_set_focus) return;
      Module._atelier_set_focus(on ? 1 : 0);
      if (!on) page.sync();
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
    page.sync();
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
