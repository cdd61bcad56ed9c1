'use strict';

const express = require('express');
const { HttpError } = require('../rules');
const { userRecord } = require('../records');
const { handle, bodyOf, requireString } = require('./common');

const requestRecord = (row) => ({ id: row.request_id, user: userRecord(row) });

function friendsRoutes({ store }) {
  const router = express.Router();

  router.get('/', (req, res) => {
    const friends = store.friendsOf(req.user.id).map((row) => ({
      friendshipId: row.friendship_id,
      user: userRecord(row),
    }));
    res.json({ friends });
  });

  router.get('/requests', (req, res) => {
    res.json({
      incoming: store.incomingRequests(req.user.id).map(requestRecord),
      outgoing: store.outgoingRequests(req.user.id).map(requestRecord),
    });
  });

  router.post('/request', handle((req, res) => {
    const username = requireString(bodyOf(req).username, 'Username is required');
    const me = req.user;
    const request = store.transaction(() => {
      const target = store.userByUsername(username);
      if (!target) throw new HttpError(404, 'User not found');
      if (target.id === me.id) throw new HttpError(400, 'You cannot send a friend request to yourself');
      if (store.areFriends(me.id, target.id)) throw new HttpError(409, 'You are already friends');
      if (store.requestBetween(me.id, target.id)) throw new HttpError(409, 'A friend request is already pending');
      const row = store.insertRequest(me.id, target.id);
      return { id: row.id, user: userRecord(target) };
    });
    res.status(201).json({ request });
  }));

  router.post('/respond', handle((req, res) => {
    const { requestId, action } = bodyOf(req);
    requireString(requestId, 'requestId is required');
    if (action !== 'accept' && action !== 'decline') throw new HttpError(400, 'action must be "accept" or "decline"');
    const me = req.user;
    store.transaction(() => {
      const request = store.requestById(requestId);
      if (!request || (request.addressee_id !== me.id && request.requester_id !== me.id)) {
        throw new HttpError(404, 'Friend request not found');
      }
      if (request.addressee_id !== me.id) throw new HttpError(403, 'Only the recipient can answer this request');
      store.deleteRequest(request.id);
      if (action === 'accept' && !store.areFriends(me.id, request.requester_id)) {
        store.insertFriendship(me.id, request.requester_id);
      }
    });
    res.json({ ok: true });
  }));

  router.delete('/:userId', handle((req, res) => {
    if (!store.deleteFriendship(req.user.id, req.params.userId)) {
      throw new HttpError(404, 'This user is not your friend');
    }
    res.json({ ok: true });
  }));

  return router;
}

module.exports = { friendsRoutes };
