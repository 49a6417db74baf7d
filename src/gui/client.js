// The browser side of a window: connects to ws(s)://<this host>/ws, applies the server's
// batches of page changes to the document and reports user actions.
//
// Server -> browser, one message per batch:  {"b":<batch>,"o":[<op>,...]}
// Ops (h: element handle, a small integer; 0 is the body; k: 0 click, 1 mouseenter, 2 mouseleave):
//   [0,h,tag] create      [1,h,id] id            [2,h,cls] class   [3,h,name,value,...] attributes
//   [4,h,text] textContent [5,h,value] value     [6,h,0|1] enabled [7,h,prop,value,...] style
//   [8,p,c...] append     [9,p,c...] replace children             [10,h] remove
//   [11,h,k,...] listen   [12,title] title       [13,href] style sheet  [14,h] forget h and its subtree
// Ops other than 8, 9, 12 and 13 may leave out h: they then apply to the element the previous op
// named, e.g. [0,7,"div"],[2,"cell"],[11,0] creates 7, sets its class and listens for its
// clicks. Short forms are told by size: one item fewer for 1, 2, 4, 5, 6, 10, 14; an odd size
// for 3 and 7; one event for 11. [0,tag] creates the handle after the previous op's element.
// Each batch starts without a previous element and with an empty string table: a string
// operand is "text", ["text"] (which also becomes the table's next entry) or n (entry n).
// Browser -> server:
//   {"t":"e","h":h,"k":"click"|"mouseenter"|"mouseleave"}  an event of element h
//   {"t":"i","h":h,"v":value}  the value of input h after each edit, so the server's copy is
//                              current before any later event (the socket keeps the order)
//   {"t":"i","h":h,"v":beginning,"cut":true}  the same when that message would be over the
//                              server's limit (it would end the connection): the value's first
//                              256 UTF-16 units, a surrogate pair never split
//   {"t":"a","b":batch}        the batch has been applied; the server releases what it removed
// A batch is applied in order within one task, so the browser lays out and paints once; new
// elements are built detached and reach the document with the append that attaches them.
//
// Lost connection: when a socket that was open closes, the page reloads itself (a new window)
// once the server answers again, probing with fetch at 0.5 s, doubling to 5 s. A socket that
// never opened is retried on the same backoff. Every wait, of either kind, takes the next
// step of one delay kept in sessionStorage across reloads (an open socket that lasts resets
// it), so a window that fails at once after every reload does not reload in a tight loop.
(function () {
  'use strict';

  var SVG_NS = 'http://www.w3.org/2000/svg';
  var SVG_TAGS = new Set([
    'svg', 'path', 'g', 'circle', 'ellipse', 'line', 'polyline', 'polygon', 'rect', 'defs',
    'symbol', 'use', 'linearGradient', 'radialGradient', 'stop', 'clipPath', 'mask', 'pattern',
    'marker', 'tspan', 'textPath'
  ]);
  var EVENTS = ['click', 'mouseenter', 'mouseleave'];
  var HANDLE = typeof Symbol === 'function' ? Symbol('guiHandle') : '__guiHandle';
  var DELAY_KEY = 'guiReconnectDelay';
  var MIN_DELAY = 500;
  var MAX_DELAY = 5000;
  var STABLE_MS = 10000;  // an open socket this old resets the backoff
  // The server's limit of a browser message in UTF-8 bytes (protocol::maxMessageBytes; a unit
  // test holds the two equal), and the UTF-16 units of a cut value (protocol::cutUnits).
  var MAX_MESSAGE = 65536;
  var CUT_UNITS = 256;

  var nodes = [];  // handle -> DOM element
  var listening = [];  // handle -> bit per event k that the element reports
  var socket = null;
  var leaving = false;

  function socketUrl() {
    return (location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/ws';
  }

  var unstoredDelay = null;  // the delay when sessionStorage is disabled (kept until reload)

  function storedDelay() {
    var d;
    try {
      d = parseInt(sessionStorage.getItem(DELAY_KEY), 10);
    } catch (e) {
      d = unstoredDelay;
    }
    return d >= MIN_DELAY && d <= MAX_DELAY ? d : MIN_DELAY;
  }

  function storeDelay(d) {
    unstoredDelay = d;
    try {
      if (d === null) sessionStorage.removeItem(DELAY_KEY);
      else sessionStorage.setItem(DELAY_KEY, String(d));
    } catch (e) { /* storage disabled: the backoff then starts anew on every reload */ }
  }

  // The delay to wait now; the one after it is twice as long, up to MAX_DELAY.
  function backoffStep() {
    var d = storedDelay();
    storeDelay(Math.min(d * 2, MAX_DELAY));
    return d;
  }

  function sendText(text) {
    if (socket !== null && socket.readyState === WebSocket.OPEN) socket.send(text);
  }

  function send(message) {
    sendText(JSON.stringify(message));
  }

  // The UTF-8 bytes of `text` fit in the server's limit. A UTF-16 unit takes at most 3 bytes
  // and at least 1, so only texts between the two bounds are encoded.
  function fits(text) {
    if (text.length * 3 <= MAX_MESSAGE) return true;
    return text.length <= MAX_MESSAGE && new TextEncoder().encode(text).length <= MAX_MESSAGE;
  }

  // An input's value, whole when its message fits; else a short report of its beginning,
  // marked, so that the connection stays and the server knows the value is not all there.
  function reportInput(h, value) {
    if (value.length <= MAX_MESSAGE) {
      var whole = JSON.stringify({t: 'i', h: h, v: value});
      if (fits(whole)) {
        sendText(whole);
        return;
      }
    }
    var end = CUT_UNITS;
    var last = value.charCodeAt(end - 1);
    if (last >= 0xD800 && last <= 0xDBFF) end--;  // the first half of a pair
    send({t: 'i', h: h, v: value.slice(0, end), cut: true});
  }

  function node(h) {
    var el = nodes[h];
    if (el === undefined) throw new Error('unknown element handle ' + h);
    return el;
  }

  function create(h, tag) {
    if (nodes[h] !== undefined) throw new Error('element handle in use ' + h);
    var el = SVG_TAGS.has(tag) ? document.createElementNS(SVG_NS, tag) : document.createElement(tag);
    el[HANDLE] = h;
    nodes[h] = el;
    listening[h] = 0;
    if (tag === 'input' || tag === 'textarea') {
      el.addEventListener('input', function () {
        if (nodes[h] === el) reportInput(h, el.value);
      });
    }
  }

  function listen(h, k) {
    node(h);
    if (EVENTS[k] === undefined) throw new Error('unknown event ' + k);
    listening[h] |= 1 << k;
  }

  // One listener per event kind, in the capture phase at the document, reports for every
  // element that listens: a page holds thousands of elements, and a listener each would cost
  // the page load more than all the rest of building them. A click reports for each listening
  // element from the target up, as listeners of their own would (in bubbling order); the
  // mouse enters and leaves each element on its own.
  function reporter(k) {
    var name = EVENTS[k];
    var bit = 1 << k;
    return function (event) {
      for (var el = event.target; el; el = k === 0 ? el.parentNode : null) {
        var h = el[HANDLE];
        // After a release the handle may name another element; report only our own.
        if (h !== undefined && nodes[h] === el && (listening[h] & bit)) send({t: 'e', h: h, k: name});
      }
    };
  }

  function forget(el) {
    var h = el[HANDLE];
    if (h !== undefined && nodes[h] === el) nodes[h] = undefined;
  }

  function release(h) {
    var el = node(h);
    var inside = el.getElementsByTagName('*');
    for (var i = inside.length - 1; i >= 0; i--) forget(inside[i]);
    forget(el);
  }

  function children(op) {
    var list = new Array(op.length - 2);
    for (var i = 2; i < op.length; i++) list[i - 2] = node(op[i]);
    return list;
  }

  // Items of the fixed-size ops in full; one fewer means the previous op's element.
  var FULL = [0, 3, 3, 0, 3, 3, 3, 0, 0, 0, 2, 0, 0, 0, 2];

  function apply(batch) {
    var ops = batch.o;
    var table = [];
    var current;

    function text(v) {
      if (typeof v === 'string') return v;
      if (typeof v === 'number') {
        if (v >= table.length) throw new Error('unknown string ' + v);
        return table[v];
      }
      if (Array.isArray(v) && v.length === 1 && typeof v[0] === 'string') {
        table.push(v[0]);
        return v[0];
      }
      throw new Error('bad string operand');
    }

    for (var i = 0; i < ops.length; i++) {
      var op = ops[i];
      var code = op[0];
      var n = op.length;
      if (code === 12 || code === 13) {
        if (n !== 2) throw new Error('bad op ' + code);
        if (code === 12) {
          document.title = text(op[1]);
        } else {
          var link = document.createElement('link');
          link.rel = 'stylesheet';
          link.type = 'text/css';
          link.href = text(op[1]);
          document.head.appendChild(link);
        }
        continue;
      }
      var full;  // whether op[1] is the handle
      if (code === 0) {
        if (n === 2) {
          if (current === undefined) throw new Error('op without an element');
          create(++current, text(op[1]));
          continue;
        }
        full = n === 3;
      } else if (code === 3 || code === 7) {
        full = n % 2 === 0;
      } else if (code === 11) {
        full = n >= 3;
      } else if (code === 8 || code === 9) {
        full = true;
      } else {
        full = n === FULL[code];
        if (!full && n !== FULL[code] - 1) throw new Error('bad op ' + code);
      }
      var a = 1;  // index of the first operand
      if (full) {
        current = op[1];
        a = 2;
      } else if (current === undefined) {
        throw new Error('op without an element');
      }
      var h = current;
      if (code === 0) {
        create(h, text(op[2]));
        continue;
      }
      var el = node(h);
      switch (code) {
        case 1: el.id = text(op[a]); break;
        case 2: el.setAttribute('class', text(op[a])); break;
        case 3:
          for (var j = a; j + 1 < n; j += 2) {
            var name = text(op[j]);
            el.setAttribute(name, text(op[j + 1]));
          }
          break;
        case 4: el.textContent = text(op[a]); break;
        case 5: el.value = text(op[a]); break;
        case 6: el.disabled = !op[a]; break;
        case 7: {
          var style = el.style;
          for (var k = a; k + 1 < n; k += 2) {
            var property = text(op[k]);
            style.setProperty(property, text(op[k + 1]));
          }
          break;
        }
        case 8:
          if (n === 3) el.appendChild(node(op[2]));
          else el.append.apply(el, children(op));
          break;
        case 9: el.replaceChildren.apply(el, children(op)); break;
        case 10: el.remove(); break;
        case 11:
          for (var e = a; e < n; e++) listen(h, op[e]);
          break;
        case 14: release(h); break;
        default: throw new Error('unknown op ' + code);
      }
    }
    send({t: 'a', b: batch.b});
  }

  function reloadWhenServerAnswers() {
    setTimeout(function () {
      fetch('/', {cache: 'no-store'}).then(function (response) {
        if (!response.ok) throw new Error('status ' + response.status);
        location.reload();
      }).catch(reloadWhenServerAnswers);
    }, backoffStep());
  }

  function connect() {
    var opened = false;
    var ws = new WebSocket(socketUrl());
    socket = ws;
    ws.onopen = function () {
      opened = true;
      setTimeout(function () {
        if (socket === ws && ws.readyState === WebSocket.OPEN) storeDelay(null);
      }, STABLE_MS);
    };
    ws.onmessage = function (event) {
      try {
        apply(JSON.parse(event.data));
      } catch (e) {
        // The page no longer matches the server's copy: start over with a fresh window.
        if (window.console) console.error('gui: bad batch from the server:', e);
        ws.close();
      }
    };
    ws.onclose = function () {
      if (socket === ws) socket = null;
      if (leaving) return;
      if (opened) reloadWhenServerAnswers();
      else setTimeout(connect, backoffStep());
    };
  }

  addEventListener('pagehide', function () { leaving = true; });
  // A page restored from the back-forward cache has lost its window on the server.
  addEventListener('pageshow', function (event) { if (event.persisted) location.reload(); });

  function start() {
    nodes[0] = document.body;
    listening[0] = 0;
    document.body[HANDLE] = 0;
    for (var k = 0; k < EVENTS.length; k++) document.addEventListener(EVENTS[k], reporter(k), true);
    connect();
  }

  if (document.body) start();
  else document.addEventListener('DOMContentLoaded', start);
})();
