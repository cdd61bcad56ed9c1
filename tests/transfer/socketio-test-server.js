'use strict';
// A controllable socket.io 4 server for the realtime client tests.
// Usage: node socketio-test-server.js <node_modules dir> [port] [pingInterval] [pingTimeout]
// Accepts the handshake token "good" only. Test hooks, as events from the client:
//   echo <payload>   -> answers "echo" with the same payload
//   kick             -> disconnects the client's namespace from the server side
//   twice <payload>  -> answers "twice" with the payload, two packets in a row
const path = require('path');
const http = require('http');

const [modules, portArg, pingIntervalArg, pingTimeoutArg] = process.argv.slice(2);
const { Server } = require(path.join(modules, 'socket.io'));

const httpServer = http.createServer();
const io = new Server(httpServer, {
  pingInterval: Number(pingIntervalArg) || 25000,
  pingTimeout: Number(pingTimeoutArg) || 20000,
  transports: ['websocket'],
});

io.use((socket, next) => {
  const token = socket.handshake.auth && socket.handshake.auth.token;
  if (token === 'good') return next();
  return next(new Error('Unauthorized'));
});

io.on('connection', (socket) => {
  console.log(`client connected ${socket.id}`);
  socket.on('echo', (payload) => socket.emit('echo', payload));
  socket.on('twice', (payload) => {
    socket.emit('twice', payload);
    socket.emit('twice', payload);
  });
  socket.on('kick', () => socket.disconnect(true));
});

httpServer.listen(Number(portArg) || 0, '127.0.0.1', () => {
  console.log(`Test server listening on http://127.0.0.1:${httpServer.address().port}`);
});

process.on('SIGTERM', () => process.exit(0));
