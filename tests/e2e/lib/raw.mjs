// Raw HTTP and WebSocket clients over node:net, for probes that a browser would never send
// (foreign Host headers, hostile paths, oversize headers and messages) and for load tests.
import { connect } from 'node:net';
import { randomBytes } from 'node:crypto';

// Sends `text` as is on a new connection to 127.0.0.1:port and collects what comes back
// until the server closes the connection (or timeoutMs passes).
// Resolves { raw, closed } where closed says whether the server ended the connection.
export function exchange(port, text, { timeoutMs = 5000, endAfter = null, host = '127.0.0.1' } = {}) {
  return new Promise((resolve, reject) => {
    const socket = connect({ host, port });
    const chunks = [];
    let settled = false;
    const finish = (closed) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      socket.destroy();
      resolve({ raw: Buffer.concat(chunks), closed });
    };
    const timer = setTimeout(() => finish(false), timeoutMs);
    socket.on('connect', () => socket.write(text));
    socket.on('data', (d) => {
      chunks.push(d);
      if (endAfter && endAfter(Buffer.concat(chunks))) finish(false);
    });
    socket.on('end', () => finish(true));
    socket.on('close', () => finish(true));
    socket.on('error', (e) => (settled ? undefined : e.code === 'ECONNRESET' ? finish(true) : reject(e)));
  });
}

// Parses the responses in `raw` (HEAD responses have no body: pass the methods in order).
export function parseResponses(raw, methods = []) {
  const responses = [];
  let rest = raw;
  while (rest.length > 0) {
    const end = rest.indexOf('\r\n\r\n');
    if (end < 0) break;
    const head = rest.subarray(0, end).toString('latin1').split('\r\n');
    const [, version, status, ...reason] = head[0].match(/^(HTTP\/\d\.\d) (\d{3}) ?(.*)$/) ?? [];
    const headers = {};
    for (const line of head.slice(1)) {
      const i = line.indexOf(':');
      const name = line.slice(0, i).trim().toLowerCase();
      headers[name] = headers[name] === undefined ? line.slice(i + 1).trim() : `${headers[name]}, ${line.slice(i + 1).trim()}`;
    }
    const method = methods[responses.length] ?? 'GET';
    const length = method === 'HEAD' || status === '101' ? 0 : Number(headers['content-length'] ?? 0);
    const body = rest.subarray(end + 4, end + 4 + length);
    responses.push({ version, status: Number(status), reason: reason.join(' '), headers, body: body.toString('utf8') });
    rest = rest.subarray(end + 4 + length);
  }
  return responses;
}

// One request; `headers` may override or drop (null) Host; Connection: close by default.
// With waitForClose false it returns as soon as the response is complete.
export async function request(port, { method = 'GET', target = '/', headers = {}, body = '', address = '127.0.0.1', waitForClose = true } = {}) {
  const hostName = address.includes(':') ? `[${address}]` : address;
  const all = { Host: `${hostName}:${port}`, Connection: 'close', ...headers };
  let text = `${method} ${target} HTTP/1.1\r\n`;
  for (const [name, value] of Object.entries(all)) if (value !== null) text += `${name}: ${value}\r\n`;
  text += `\r\n${body}`;
  const complete = (raw) => {
    const end = raw.indexOf('\r\n\r\n');
    if (end < 0) return false;
    const [r] = parseResponses(raw, [method]);
    return r !== undefined && Buffer.byteLength(r.body) >= (method === 'HEAD' ? 0 : Number(r.headers['content-length'] ?? 0));
  };
  const { raw, closed } = await exchange(port, text, { host: address, endAfter: waitForClose ? null : complete });
  const [response] = parseResponses(raw, [method]);
  if (!response) return { status: 0, headers: {}, body: '', closed };
  return { ...response, closed };
}

// A minimal WebSocket client (RFC 6455) with full control of the handshake's headers.
export class RawWebSocket {
  static async open(port, { host = `127.0.0.1:${port}`, origin = `http://127.0.0.1:${port}`, path = '/ws', extraHeaders = {} } = {}) {
    const ws = new RawWebSocket();
    await ws.#connect(port, host, origin, path, extraHeaders);
    return ws;
  }

  status = 0;
  headers = {};
  messages = []; // text messages received
  closeCode = null; // code of the server's close frame
  closed = false; // the TCP connection has ended
  #socket;
  #buffer = Buffer.alloc(0);
  #waiters = new Set();
  #fragments = [];

  #connect(port, host, origin, path, extraHeaders) {
    return new Promise((resolve, reject) => {
      const key = randomBytes(16).toString('base64');
      const socket = connect({ host: '127.0.0.1', port });
      this.#socket = socket;
      let handshaken = false;
      socket.on('connect', () => {
        let text = `GET ${path} HTTP/1.1\r\n`;
        const headers = {
          Host: host,
          Upgrade: 'websocket',
          Connection: 'Upgrade',
          'Sec-WebSocket-Key': key,
          'Sec-WebSocket-Version': '13',
          Origin: origin,
          ...extraHeaders,
        };
        for (const [name, value] of Object.entries(headers)) if (value !== null) text += `${name}: ${value}\r\n`;
        socket.write(`${text}\r\n`);
      });
      socket.on('data', (d) => {
        this.#buffer = Buffer.concat([this.#buffer, d]);
        if (!handshaken) {
          const end = this.#buffer.indexOf('\r\n\r\n');
          if (end < 0) return;
          const [response] = parseResponses(this.#buffer.subarray(0, end + 4), ['HEAD']);
          this.status = response.status;
          this.headers = response.headers;
          this.#buffer = this.#buffer.subarray(end + 4);
          handshaken = true;
          resolve();
        }
        this.#parseFrames();
        this.#wake();
      });
      const ended = () => {
        this.closed = true;
        if (!handshaken) {
          handshaken = true;
          resolve();
        }
        this.#wake();
      };
      socket.on('end', ended);
      socket.on('close', ended);
      socket.on('error', (e) => {
        if (!handshaken) reject(e);
        ended();
      });
    });
  }

  #parseFrames() {
    for (;;) {
      const b = this.#buffer;
      if (b.length < 2) return;
      const opcode = b[0] & 0x0f;
      const fin = (b[0] & 0x80) !== 0;
      let length = b[1] & 0x7f;
      let offset = 2;
      if (length === 126) {
        if (b.length < 4) return;
        length = b.readUInt16BE(2);
        offset = 4;
      } else if (length === 127) {
        if (b.length < 10) return;
        length = Number(b.readBigUInt64BE(2));
        offset = 10;
      }
      if (b.length < offset + length) return;
      const payload = b.subarray(offset, offset + length);
      this.#buffer = b.subarray(offset + length);
      if (opcode === 0x8) {
        // Answer the close like a browser does, once.
        if (this.closeCode === null) this.sendFrame(0x8, payload.subarray(0, 2));
        this.closeCode = payload.length >= 2 ? payload.readUInt16BE(0) : 1005;
      } else if (opcode === 0x9) {
        this.sendFrame(0xa, payload);
      } else if (opcode === 0x1 || opcode === 0x0) {
        this.#fragments.push(Buffer.from(payload));
        if (fin) {
          this.messages.push(Buffer.concat(this.#fragments).toString('utf8'));
          this.#fragments = [];
        }
      }
    }
  }

  #wake() {
    for (const w of this.#waiters) w();
  }

  // Resolves once `predicate(this)` holds; rejects after timeoutMs.
  until(predicate, timeoutMs = 10000) {
    return new Promise((resolve, reject) => {
      const check = () => {
        if (predicate(this)) {
          done();
          resolve(this);
        }
      };
      const timer = setTimeout(() => {
        done();
        reject(new Error(`websocket condition not met within ${timeoutMs} ms (closed=${this.closed}, code=${this.closeCode}, ${this.messages.length} messages)`));
      }, timeoutMs);
      const done = () => {
        clearTimeout(timer);
        this.#waiters.delete(check);
      };
      this.#waiters.add(check);
      check();
    });
  }

  // One masked frame, as a client must send it.
  sendFrame(opcode, payload, { fin = true } = {}) {
    const data = Buffer.isBuffer(payload) ? payload : Buffer.from(payload);
    let header;
    if (data.length < 126) {
      header = Buffer.from([(fin ? 0x80 : 0) | opcode, 0x80 | data.length]);
    } else if (data.length < 65536) {
      header = Buffer.alloc(4);
      header[0] = (fin ? 0x80 : 0) | opcode;
      header[1] = 0x80 | 126;
      header.writeUInt16BE(data.length, 2);
    } else {
      header = Buffer.alloc(10);
      header[0] = (fin ? 0x80 : 0) | opcode;
      header[1] = 0x80 | 127;
      header.writeBigUInt64BE(BigInt(data.length), 2);
    }
    const mask = randomBytes(4);
    const masked = Buffer.alloc(data.length);
    for (let i = 0; i < data.length; i++) masked[i] = data[i] ^ mask[i & 3];
    if (!this.#socket.destroyed) this.#socket.write(Buffer.concat([header, mask, masked]));
  }

  sendText(text) {
    this.sendFrame(0x1, text);
  }

  // Stops reading from the socket (a browser that hangs), so the server's writes back up.
  pause() {
    this.#socket.pause();
  }

  // The handle of the element given the id `id` in the received batches.
  handleOf(id) {
    for (const message of this.messages) {
      for (const op of decodeOps(message)) {
        if (op.code === 1 && op.operands[0] === id) return op.handle;
      }
    }
    return undefined;
  }

  destroy() {
    this.#socket.destroy();
  }
}

// Whether op[1] of a batch op is its element's handle (the short forms leave it out).
export function namesHandle(op) {
  const [code] = op;
  const n = op.length;
  if (code === 12 || code === 13) return false;
  if (code === 0) return n === 3;
  if (code === 3 || code === 7) return n % 2 === 0;
  if (code === 11) return n >= 3;
  if (code === 8 || code === 9) return true;
  return n === { 1: 3, 2: 3, 4: 3, 5: 3, 6: 3, 10: 2, 14: 2 }[code];
}

// The ops of one batch message in full: { code, handle, operands } each, with the handle the
// short forms leave out filled in, string operands resolved through the batch's string table,
// and ops of several pairs or events (3, 7, 11) split into one op each. Title and style sheet
// ops have no handle.
export function decodeOps(message) {
  const table = [];
  const text = (v) => {
    if (typeof v === 'string') return v;
    if (typeof v === 'number') return table[v];
    table.push(v[0]);
    return v[0];
  };
  const out = [];
  let current;
  for (const op of JSON.parse(message).o ?? []) {
    const [code] = op;
    if (code === 12 || code === 13) {
      out.push({ code, handle: undefined, operands: [text(op[1])] });
      continue;
    }
    const full = namesHandle(op);
    if (full) current = op[1];
    else if (code === 0) current += 1;
    const rest = op.slice(full ? 2 : 1);
    if (code === 3 || code === 7) {
      for (let i = 0; i + 1 < rest.length; i += 2) {
        const name = text(rest[i]);
        out.push({ code, handle: current, operands: [name, text(rest[i + 1])] });
      }
    } else if (code === 11) {
      for (const k of rest) out.push({ code, handle: current, operands: [k] });
    } else if (code <= 5 && code !== 3) {
      out.push({ code, handle: current, operands: [text(rest[0])] });
    } else {
      out.push({ code, handle: current, operands: rest });
    }
  }
  return out;
}
