// The page around the game: the loading bar, sound unlocked by the first tap, full screen on request, the game
// paused while the page is hidden, and a few figures the smoke test reads (window.reefdive).
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var bar = document.querySelector('#bar > div');
  var statusLine = document.getElementById('status');
  var fullscreenButton = document.getElementById('fullscreen');
  var started = performance.now();

  var info = window.reefdive = {
    loadMs: null,        // page start to the game's main()
    firstFrameMs: null,  // page start to the first frame drawn
    errors: [],
    log: [],
    // What the game says of a scene object (see app/web_api.cpp), with its centre in CSS pixels of the page.
    query: function (name) {
      if (!Module.ccall) return null;
      var q = JSON.parse(Module.ccall('reefdive_query', 'string', ['string'], [name || '']));
      if (q.x !== undefined && canvas.width > 0 && canvas.height > 0) {
        var r = canvas.getBoundingClientRect();
        q.pageX = r.left + q.x / canvas.width * r.width;
        q.pageY = r.top + (1 - q.y / canvas.height) * r.height;
      }
      return q;
    }
  };

  function setStatus(text) {
    // emscripten reports the download as "Downloading data... (done/total)".
    var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
    if (m) {
      var done = +m[1], total = +m[2];
      bar.style.width = (total > 0 ? Math.min(100, 100 * done / total) : 0) + '%';
      statusLine.textContent = 'Loading ' + (total / 1048576).toFixed(1) + ' MB… ' +
        Math.round(total > 0 ? 100 * done / total : 0) + '%';
    } else if (text) {
      statusLine.textContent = text;
    }
  }

  function fail(text) {
    info.errors.push(text);
    loading.style.display = 'flex';
    loading.classList.add('failed');
    statusLine.textContent = text;
  }

  function countFrames() {
    // The game's own frame counter: its first frame is drawn (and shown at this tick) once it is above zero.
    if (info.loadMs !== null && info.firstFrameMs === null && Module.calledRun) {
      var q = info.query('');
      if (q && q.frame > 0) {
        info.firstFrameMs = Math.round(performance.now() - started);
        loading.style.display = 'none';
        document.body.classList.add('playing');
      }
    }
    requestAnimationFrame(countFrames);
  }
  requestAnimationFrame(countFrames);

  var lang = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
  var args = ['--lang', /^ru\b/i.test(lang) ? 'ru' : 'en',
              '--width', String(Math.max(1, window.innerWidth)), '--height', String(Math.max(1, window.innerHeight))];
  // A short dive for trying the time-out (?dive-time=30). The address is anyone's to write: only this one option is
  // taken, and only as a plain number of seconds from 1 up; the game checks its range like any other command line.
  var diveTime = new URLSearchParams(window.location.search).get('dive-time');
  if (diveTime !== null) {
    if (/^[1-9]\d{0,5}(\.\d{1,3})?$/.test(diveTime)) args.push('--dive-time', diveTime);
    else info.errors.push('dive-time in the address is not a number of seconds: ' + diveTime.slice(0, 40));
  }
  window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (t) { info.log.push(t); console.log(t); },
    printErr: function (t) { info.log.push(t); console.warn(t); },
    setStatus: setStatus,
    monitorRunDependencies: function (left) { if (left) setStatus('Preparing…'); },
    onRuntimeInitialized: function () { info.loadMs = Math.round(performance.now() - started); },
    onAbort: function (what) { fail('The game stopped: ' + what); },
    // WebGL context lost (a phone reclaiming memory): the page has to start again.
    preRun: [function () {
      canvas.addEventListener('webglcontextlost', function (e) {
        e.preventDefault();
        fail('The graphics were lost; reload the page to go on.');
      }, false);
    }]
  };
  window.addEventListener('error', function (e) { info.errors.push(String(e.message || e)); });

  // Sound: browsers start audio only from a tap or a key. SDL resumes its own context on those too; this covers a
  // context made after the first tap.
  function audioContext() { return Module.SDL2 && Module.SDL2.audioContext; }
  function unlockSound() {
    var ctx = audioContext();
    if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume();
  }
  ['pointerdown', 'touchend', 'keydown'].forEach(function (t) { window.addEventListener(t, unlockSound, true); });

  // A hidden page: the loop and the sound pause, and pick up where they were when it shows again.
  document.addEventListener('visibilitychange', function () {
    var ctx = audioContext();
    if (document.hidden) {
      if (Module.pauseMainLoop) Module.pauseMainLoop();
      if (ctx && ctx.state === 'running') ctx.suspend();
    } else {
      if (Module.resumeMainLoop) Module.resumeMainLoop();
      if (ctx && ctx.state === 'suspended') ctx.resume();
    }
  });

  function fullscreenElement() { return document.fullscreenElement || document.webkitFullscreenElement; }
  fullscreenButton.addEventListener('click', function () {
    var el = document.documentElement;
    var request = el.requestFullscreen || el.webkitRequestFullscreen;
    if (request) {
      var p = request.call(el);
      if (p && p.catch) p.catch(function () {});
    }
    if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
    canvas.focus();
  });
  function onFullscreenChange() { document.body.classList.toggle('fullscreen', !!fullscreenElement()); }
  document.addEventListener('fullscreenchange', onFullscreenChange);
  document.addEventListener('webkitfullscreenchange', onFullscreenChange);

  // Keys go to the game without the page scrolling or the browser taking Space and the arrows.
  window.addEventListener('keydown', function (e) {
    if ([' ', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight'].indexOf(e.key) >= 0) e.preventDefault();
  });
  // A rotation or a resize changes the window; SDL follows the canvas's size (set above by the style sheet).
  window.addEventListener('orientationchange', function () {
    setTimeout(function () { window.dispatchEvent(new Event('resize')); }, 250);
  });
  canvas.focus();
})();
